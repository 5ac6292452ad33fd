#pragma once

#include "info/launch_system_info.h"
#include "runtime/dirlist.h"
#include "runtime/native/filesystem.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace kelvaro {

// The maker window's "? &Sistema" and its invisible directory list. When the
// registry does not lead to the system-information program, it searches the
// tree below "C:\Programmi" depth-first, a directory before its
// subdirectories, and starts the first "MSINFO32.EXE" it finds through the
// shell, owned by its window; finding none, it says so in a message box that
// window owns.
//
// The search walks the real directory entries, one name at a time, holding
// the directories it is inside open: no name is ever split into several,
// nothing outside the tree is reached but through a link in it, and a step
// costs the same at any depth. The directories still to enter wait on an
// explicit stack, so depth costs no call stack. Every directory entered is
// set as dirHidden's path, which raises its Change (dirHidden_Change looks
// into that directory), and then the search yields to pending events. A
// directory reached again, through a link, is recognised by the identity its
// listing gave and not read again.
//
// So the window stays usable during a search: a second press does nothing,
// and a window closing meanwhile calls cancel(), which stops the search at
// its next step; the window must stay alive until cmdInfoSys_Click has
// returned.
class SystemInfoSearch : public QObject {
    Q_OBJECT
public:
    // shellLaunch starts what the registry names; owner, the window, owns the
    // start of the file found and the message box (none when null).
    explicit SystemInfoSearch(ShellLaunch shellLaunch, QWidget* owner = nullptr);
    ~SystemInfoSearch() override;

    void cmdInfoSys_Click();
    bool isSearching() const { return m_running; }
    void cancel();

    rt::DirListBox dirHidden;
    // The search's own result, in the Windows form: the window's link labels
    // keep their own target, so a link press during a search cannot disturb it.
    QString TargetPath;

    // Directories held open at once, at most: past it the shallowest are
    // closed and opened again, one name at a time, when next needed.
    static constexpr std::size_t OpenDirectoryBudget = 64;

private:
    struct Entry {
        std::string name;
        rt::native::FileId id;
        QString shown;
    };
    // A directory entered, and its subdirectories still to set.
    struct Level {
        rt::native::DirectoryPtr dir;  // null once closed
        std::string name;              // in the level above
        rt::native::FileId id;
        std::vector<Entry> entries;
        std::size_t next = 0;
        qsizetype shownLength = 0;  // its paths: prefixes of the current ones
        std::size_t localLength = 0;
        bool lost = false;  // could not be opened again
    };

    void dirHidden_Change();
    void search();
    void enter();
    void setPath(std::size_t level, const Entry& entry);
    void pushLevel(rt::native::DirectoryPtr dir, std::string name, rt::native::FileId id);
    rt::native::Directory* openLevel(std::size_t level);
    void keepToBudget();
    void closeLevel(std::size_t level);
    void end();

    ShellLaunch m_shellLaunch;
    QPointer<QWidget> m_owner;
    bool m_running = false;
    bool m_cancelled = false;

    // The directory whose path is being set: the level it is listed in
    // (none for the root) and its entry there.
    bool m_entering = false;
    bool m_changed = false;
    bool m_fromRoot = true;
    std::size_t m_enteringLevel = 0;
    const Entry* m_enteringEntry = nullptr;

    QString m_shown;           // the directory being set, in the Windows form
    rt::native::Path m_local;  // and natively
    rt::native::Path m_rootLocal;
    rt::native::Path m_foundFile;  // natively, what TargetPath names
    std::vector<Level> m_levels;
    std::size_t m_openCount = 0;
    std::size_t m_firstOpen = 0;  // no level below it holds its directory open
    std::set<rt::native::FileId> m_visited;
};

}  // namespace kelvaro
