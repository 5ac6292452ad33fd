#pragma once

#include "info/launch_system_info.h"
#include "runtime/dirlist.h"
#include "runtime/native/filesystem.h"

#include <QObject>
#include <QString>

#include <set>

namespace kelvaro {

// The maker window's "? &Sistema" and its invisible directory list. When the
// registry does not lead to the system-information program, it searches the
// tree below "C:\Programmi" depth-first, a directory before its
// subdirectories, and starts the first "MSINFO32.EXE" it finds through the
// shell launch it was given (its window's).
//
// The search nests one dirHidden_Change per directory level inside the
// SetPath of the level above, and yields to pending events after every
// directory. So the window stays usable during a search: a second press does
// nothing, and a window closing meanwhile calls cancel(), which unwinds the
// nested levels at their next step; the window must stay alive until
// cmdInfoSys_Click has returned.
class SystemInfoSearch : public QObject {
    Q_OBJECT
public:
    explicit SystemInfoSearch(ShellLaunch shellLaunch, QObject* parent = nullptr);

    void cmdInfoSys_Click();
    bool isSearching() const { return running_; }
    void cancel();

    rt::DirListBox dirHidden;
    // The search's own result: the window's link labels keep their own
    // target, so a link press during a search cannot disturb it.
    QString TargetPath;

private:
    void dirHidden_Change();

    ShellLaunch shellLaunch_;
    bool running_ = false;
    bool cancelled_ = false;
    std::set<rt::native::FileId> visited_;  // directories looked at in this search
};

}  // namespace kelvaro
