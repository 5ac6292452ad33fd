#include "info/systeminfo_search.h"

#include "info/sysinfo/launcher.h"
#include "runtime/drive.h"
#include "runtime/msgbox.h"
#include "runtime/platform.h"
#include "runtime/shell.h"

#include <algorithm>
#include <utility>

namespace kelvaro {
namespace {

const QString SearchRoot = QStringLiteral("C:\\Programmi");

// A directory's Windows-form path ready for a name to follow.
QString withBackslash(const QString& dir)
{
    return dir.endsWith(QLatin1Char('\\')) ? dir : dir + QLatin1Char('\\');
}

}  // namespace

SystemInfoSearch::SystemInfoSearch(ShellLaunch shellLaunch, QWidget* owner)
    : QObject(owner)
    , m_shellLaunch(std::move(shellLaunch))
    , m_owner(owner)
{
    connect(&dirHidden, &rt::DirListBox::Change, this, &SystemInfoSearch::dirHidden_Change);
}

SystemInfoSearch::~SystemInfoSearch() = default;

void SystemInfoSearch::cancel()
{
    if (m_running)
        m_cancelled = true;
}

void SystemInfoSearch::cmdInfoSys_Click()
{
    // A press that arrives through the search's own yields would start a
    // second search inside the first.
    if (m_running)
        return;
    struct Running {
        SystemInfoSearch* s;
        ~Running() { s->end(); }
    } running { this };
    m_running = true;
    m_cancelled = false;

    SysInfoFailed = 0;
    LaunchSystemInfo(m_shellLaunch);
    if (SysInfoFailed == 0)
        return;

    TargetPath.clear();
    m_foundFile.clear();
    search();

    if (m_cancelled)
        return;
    if (!TargetPath.isEmpty())
        rt::ShellExecuteFile(m_owner ? m_owner->winId() : 0, TargetPath, m_foundFile);
    else
        rt::MsgBox(QString::fromLatin1(SysInfoFile).toUpper() + QStringLiteral("  NON TROVATO"),
                   m_owner);
}

void SystemInfoSearch::end()
{
    m_running = false;
    m_cancelled = false;
    m_entering = false;
    m_enteringEntry = nullptr;
    m_levels.clear();
    m_openCount = 0;
    m_firstOpen = 0;
    m_visited.clear();
}

// Pre-order, as nested handlers would go: a directory is looked into when its
// path is set, its subdirectories wait on the stack in the list's order, and
// the deepest directory's are set first. Once the file is found the entries
// still waiting are set all the same, each change returning at once.
void SystemInfoSearch::search()
{
    m_levels.clear();
    m_visited.clear();
    m_openCount = 0;
    m_firstOpen = 0;
    m_shown = SearchRoot;
    m_rootLocal = rt::Drive::toLocal(SearchRoot);
    m_local = m_rootLocal;

    m_entering = true;
    m_fromRoot = true;
    m_changed = false;
    dirHidden.SetPath(m_shown, m_local);
    // The list showed the root already: setting it raised nothing.
    if (!m_changed)
        dirHidden_Change();
    m_entering = false;
    rt::DoEvents();

    while (!m_cancelled && !m_levels.empty()) {
        const std::size_t top = m_levels.size() - 1;
        if (m_levels[top].next == m_levels[top].entries.size()) {
            closeLevel(top);
            m_levels.pop_back();
            m_firstOpen = std::min(m_firstOpen, m_levels.size());
            continue;
        }
        const Entry entry = std::move(m_levels[top].entries[m_levels[top].next++]);
        setPath(top, entry);
        // The last subdirectory is open now: its parent is not needed again.
        if (m_levels[top].next == m_levels[top].entries.size())
            closeLevel(top);
        rt::DoEvents();
    }
}

void SystemInfoSearch::setPath(std::size_t level, const Entry& entry)
{
    const Level& parent = m_levels[level];
    m_shown.truncate(parent.shownLength);
    m_shown = withBackslash(m_shown) + entry.shown;
    m_local.resize(parent.localLength);
    rt::native::AppendName(m_local, entry.name);

    m_entering = true;
    m_fromRoot = false;
    m_enteringLevel = level;
    m_enteringEntry = &entry;
    m_changed = false;
    dirHidden.SetPath(m_shown, m_local);
    // Another directory that looks the same can leave the list unchanged.
    if (!m_changed)
        dirHidden_Change();
    m_entering = false;
    m_enteringEntry = nullptr;
}

void SystemInfoSearch::dirHidden_Change()
{
    m_changed = true;
    // Path changes made outside the search's own steps are not searches; once
    // the file is found the remaining changes only pass.
    if (!m_running || m_cancelled || !m_entering || !TargetPath.isEmpty())
        return;
    m_entering = false;
    enter();
}

// Looks into the directory whose path was just set: the file, else its
// subdirectories. A missing or unreadable directory is passed over.
void SystemInfoSearch::enter()
{
    rt::native::FileSystem& fileSystem = rt::CurrentPlatform().FileSystem();
    rt::native::DirectoryPtr dir;
    std::string name;
    rt::native::FileId id;
    if (m_fromRoot) {
        dir = fileSystem.OpenDirectory(m_rootLocal);
        const auto rootId = dir ? fileSystem.Identity(*dir) : std::nullopt;
        if (!rootId)
            return;
        id = *rootId;
        m_visited.insert(id);
    } else {
        name = m_enteringEntry->name;
        id = m_enteringEntry->id;
        // Each directory once: one reached again, through a link, is known by
        // the identity its listing gave, and costs no more than that.
        if (!m_visited.insert(id).second)
            return;
        rt::native::Directory* parent = openLevel(m_enteringLevel);
        if (parent)
            dir = fileSystem.OpenSubdirectory(*parent, name);
        if (!dir)
            return;
    }

    if (fileSystem.IsNormalFileIn(*dir, SysInfoFile)) {
        TargetPath = withBackslash(m_shown) + QString::fromLatin1(SysInfoFile);
        m_foundFile = m_local;
        rt::native::AppendName(m_foundFile, SysInfoFile);
        return;
    }

    std::vector<rt::native::Subdirectory> found;
    fileSystem.ListSubdirectories(*dir, found);
    if (found.empty())
        return;
    pushLevel(std::move(dir), std::move(name), id);
    Level& level = m_levels.back();
    level.entries.reserve(found.size());
    for (rt::native::Subdirectory& subdirectory : found) {
        QString shown = rt::Drive::shownName(subdirectory.name);
        level.entries.push_back(
            { std::move(subdirectory.name), subdirectory.id, std::move(shown) });
    }
    std::stable_sort(level.entries.begin(), level.entries.end(),
                     [](const Entry& a, const Entry& b) {
                         return rt::DirListBox::ListsBefore(a.shown, b.shown);
                     });
}

void SystemInfoSearch::pushLevel(rt::native::DirectoryPtr dir, std::string name,
                                 rt::native::FileId id)
{
    Level level;
    level.dir = std::move(dir);
    level.name = std::move(name);
    level.id = id;
    level.shownLength = m_shown.size();
    level.localLength = m_local.size();
    m_levels.push_back(std::move(level));
    ++m_openCount;
    keepToBudget();
}

// Over the budget the shallowest directories are closed: the deepest are the
// next needed. The top level, whose subdirectories are being entered, stays.
void SystemInfoSearch::keepToBudget()
{
    while (m_openCount > OpenDirectoryBudget) {
        while (m_firstOpen < m_levels.size() && !m_levels[m_firstOpen].dir)
            ++m_firstOpen;
        if (m_firstOpen + 1 >= m_levels.size())
            break;
        closeLevel(m_firstOpen);
    }
}

void SystemInfoSearch::closeLevel(std::size_t level)
{
    if (m_levels[level].dir) {
        m_levels[level].dir.reset();
        --m_openCount;
    }
}

// The top level's directory, opened again when the budget closed it: from
// the nearest level below still open, or from the root, one name at a time,
// each step checked against the identity it had. The levels on the way that
// still have subdirectories to enter keep theirs.
rt::native::Directory* SystemInfoSearch::openLevel(std::size_t level)
{
    if (m_levels[level].dir)
        return m_levels[level].dir.get();
    if (m_levels[level].lost)
        return nullptr;
    rt::native::FileSystem& fileSystem = rt::CurrentPlatform().FileSystem();
    std::size_t from = level;
    while (from > 0 && !m_levels[from - 1].dir)
        --from;
    rt::native::DirectoryPtr passed;  // a directory on the way that no level keeps
    rt::native::Directory* at = from > 0 ? m_levels[from - 1].dir.get() : nullptr;
    for (std::size_t k = from; k <= level; ++k) {
        rt::native::DirectoryPtr next = k == 0 ? fileSystem.OpenDirectory(m_rootLocal)
                                               : fileSystem.OpenSubdirectory(*at, m_levels[k].name);
        if (!next || fileSystem.Identity(*next) != m_levels[k].id) {
            m_levels[level].lost =
                true;  // changed meanwhile: its remaining subdirectories are passed over
            return nullptr;
        }
        if (k == level || m_levels[k].next < m_levels[k].entries.size()) {
            m_levels[k].dir = std::move(next);
            ++m_openCount;
            at = m_levels[k].dir.get();
            m_firstOpen = std::min(m_firstOpen, k);
            keepToBudget();  // never level k: everything below it would go first
        } else {
            passed = std::move(next);
            at = passed.get();
        }
    }
    return m_levels[level].dir.get();
}

}  // namespace kelvaro
