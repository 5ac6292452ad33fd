#pragma once

#include "info/launch_system_info.h"
#include "info/sliced_sort.h"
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

// What the maker window's "? &Sistema" does with its invisible directory
// list. When the launcher does not start the system-information program,
// it searches the tree below "C:\Programmi" depth-first, a directory before
// its subdirectories, and starts the first "MSINFO32.EXE" it finds through
// the shell, owned by its window; finding none, it says so in a message box
// that window owns.
//
// The search walks the real directory entries, one name at a time, holding
// the directories it is inside open: no name is ever split into several,
// nothing outside the tree is reached but through a link in it, a step costs
// the same at any depth, and the file found is started from inside the
// directory that holds it, so any depth works. The directories still to
// enter wait on an explicit stack, so depth costs no call stack. Every
// directory entered is set as the list's path, which raises its Change (the
// search looks into that directory then), and then the search yields to
// pending events. A directory reached again, through a link, is recognised
// by the identity its listing gave and not read again.
//
// A directory's entries are read, looked up and put in the list's order a
// piece at a time, with a yield whenever SliceWork has been done since the
// last one, so a directory of any width never holds the window long.
//
// So the window stays usable during a search: a second Start does nothing,
// and a window closing meanwhile calls Cancel(), which stops the search at
// its next step; the window must stay alive until Start has returned.
class SystemInfoSearch : public QObject {
    Q_OBJECT
public:
    // list: the window's directory list, which the search walks. shellLaunch
    // starts what the launcher finds; owner, the window, owns the start of
    // the file the search finds and the message box (none when null).
    SystemInfoSearch(rt::DirListBox& list, ShellLaunch shellLaunch, QWidget* owner = nullptr);
    ~SystemInfoSearch() override;

    // The launcher; when it fails, the search and then the start of the file
    // found or the message that there is none. Returns when all is done.
    void Start();
    bool IsSearching() const { return m_running; }
    void Cancel();
    // What the last search found, in the Windows form; "" for nothing. The
    // window's link labels keep their own target, so a link pressed during a
    // search cannot disturb it.
    const QString& Found() const { return m_found; }

    // Directories held open at once, at most: past it the shallowest are
    // closed and opened again, one name at a time, when next needed.
    static constexpr std::size_t OpenDirectoryBudget = 64;

    // The work between two yields within one directory, in steps of the
    // sort; reading an entry (and looking up a subdirectory) costs ReadCost.
    // About 5 ms on the development machine when idle, a few times that on a
    // busy one: well below what a user sees as a pause.
    static constexpr std::size_t SliceWork = 1 << 17;
    static constexpr std::size_t ReadCost = 32;

private:
    // A directory entered, and its subdirectories still to set.
    struct Level {
        rt::native::DirectoryPtr dir;  // null once closed
        std::string name;              // in the level above
        rt::native::FileId id;
        // Its subdirectories: read while the listing is open, then put in
        // the list's order, then set one by one.
        rt::native::ListingPtr listing;
        std::vector<rt::native::Subdirectory> found;
        std::vector<QString> shown;  // in the Windows form
        SlicedSort order;
        bool sorted = false;
        std::size_t next = 0;       // in the order
        qsizetype shownLength = 0;  // its paths: prefixes of the current ones
        std::size_t localLength = 0;
        bool lost = false;  // could not be opened again
    };

    void listChanged();
    void search();
    // Reads or orders the top level's subdirectories a piece further; true
    // once they are ready to be set.
    bool prepare(Level& level);
    void spend(std::size_t work);
    void enter();
    void setPath(std::size_t level, std::size_t index);
    void pushLevel(rt::native::DirectoryPtr dir, std::string name, rt::native::FileId id);
    rt::native::Directory* openLevel(std::size_t level);
    void keepToBudget();
    void closeLevel(std::size_t level);
    void end();

    rt::DirListBox& m_list;
    ShellLaunch m_shellLaunch;
    QPointer<QWidget> m_owner;
    bool m_running = false;
    bool m_cancelled = false;
    QString m_found;
    std::size_t m_work = 0;  // done since the last yield

    // The directory whose path is being set: the level it is listed in
    // (none for the root) and its name and identity there.
    bool m_entering = false;
    bool m_changed = false;
    bool m_fromRoot = true;
    std::size_t m_enteringLevel = 0;
    std::string m_enteringName;
    rt::native::FileId m_enteringId;

    QString m_shown;           // the directory being set, in the Windows form
    rt::native::Path m_local;  // and natively
    rt::native::Path m_rootLocal;
    rt::native::Path m_foundFile;         // natively, what m_found names
    rt::native::DirectoryPtr m_foundDir;  // the directory that holds it, kept open
    std::vector<Level> m_levels;
    std::size_t m_openCount = 0;
    std::size_t m_firstOpen = 0;  // no level below it holds its directory open
    std::set<rt::native::FileId> m_visited;
};

}  // namespace kelvaro
