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

// Entries read from a listing in one call: a small part of a slice.
constexpr std::size_t ReadPiece = 256;
// Steps of the sort in one call.
constexpr std::size_t SortPiece = 8192;

// A directory's Windows-form path ready for a name to follow.
QString withBackslash(const QString& dir)
{
    return dir.endsWith(QLatin1Char('\\')) ? dir : dir + QLatin1Char('\\');
}

}  // namespace

SystemInfoSearch::SystemInfoSearch(rt::DirListBox& list, ShellLaunch shellLaunch, QWidget* owner)
    : QObject(owner)
    , m_list(list)
    , m_shellLaunch(std::move(shellLaunch))
    , m_owner(owner)
{
    connect(&m_list, &rt::DirListBox::Change, this, &SystemInfoSearch::listChanged);
}

SystemInfoSearch::~SystemInfoSearch() = default;

void SystemInfoSearch::Cancel()
{
    if (m_running)
        m_cancelled = true;
}

void SystemInfoSearch::Start()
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

    m_found.clear();
    m_foundFile.clear();
    m_foundDir.reset();
    search();

    if (m_cancelled)
        return;
    if (m_foundDir)
        rt::ShellExecuteFile(m_owner ? m_owner->winId() : 0, m_found, *m_foundDir, SysInfoFile,
                             m_foundFile);
    else
        rt::MsgBox(QString::fromLatin1(SysInfoFile).toUpper() + QStringLiteral("  NON TROVATO"),
                   m_owner);
}

void SystemInfoSearch::end()
{
    m_running = false;
    m_cancelled = false;
    m_entering = false;
    m_levels.clear();
    m_openCount = 0;
    m_firstOpen = 0;
    m_visited.clear();
    m_foundDir.reset();
}

void SystemInfoSearch::spend(std::size_t work)
{
    m_work += work;
    if (m_work >= SliceWork) {
        m_work = 0;
        rt::DoEvents();
    }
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
    m_list.SetPath(m_shown, m_local);
    // The list showed the root already: setting it raised nothing.
    if (!m_changed)
        listChanged();
    m_entering = false;
    m_work = 0;
    rt::DoEvents();

    while (!m_cancelled && !m_levels.empty()) {
        const std::size_t top = m_levels.size() - 1;
        Level& level = m_levels[top];
        if (!prepare(level))
            continue;
        if (level.next == level.found.size()) {
            closeLevel(top);
            m_levels.pop_back();
            m_firstOpen = std::min(m_firstOpen, m_levels.size());
            continue;
        }
        setPath(top, level.order.Order()[level.next++]);
        // The last subdirectory is open now: its parent is not needed again.
        if (m_levels[top].next == m_levels[top].found.size())
            closeLevel(top);
        m_work = 0;
        rt::DoEvents();
    }
}

bool SystemInfoSearch::prepare(Level& level)
{
    if (level.sorted)
        return true;
    if (level.listing) {
        rt::native::FileSystem& fileSystem = rt::CurrentPlatform().FileSystem();
        const std::size_t before = level.found.size();
        const std::size_t read = fileSystem.ReadListing(*level.listing, ReadPiece, level.found);
        for (std::size_t i = before; i < level.found.size(); ++i)
            level.shown.push_back(rt::Drive::shownName(level.found[i].name));
        if (read < ReadPiece) {
            level.listing.reset();
            level.order.Begin(level.found.size());
        }
        spend(ReadCost * read);
        return false;
    }
    std::size_t steps = 0;
    const std::vector<QString>& shown = level.shown;
    level.sorted = level.order.Run(SortPiece, steps, [&shown](std::uint32_t a, std::uint32_t b) {
        return rt::DirListBox::ListsBefore(shown[a], shown[b]);
    });
    spend(steps);
    return level.sorted;
}

void SystemInfoSearch::setPath(std::size_t level, std::size_t index)
{
    Level& parent = m_levels[level];
    // Taken out: each is set once, and what is left to free at the end stays small.
    m_enteringName = std::move(parent.found[index].name);
    m_enteringId = parent.found[index].id;
    const QString shown = std::move(parent.shown[index]);
    m_shown.truncate(parent.shownLength);
    m_shown = withBackslash(m_shown) + shown;
    m_local.resize(parent.localLength);
    rt::native::AppendName(m_local, m_enteringName);

    m_entering = true;
    m_fromRoot = false;
    m_enteringLevel = level;
    m_changed = false;
    m_list.SetPath(m_shown, m_local);
    // Another directory that looks the same can leave the list unchanged.
    if (!m_changed)
        listChanged();
    m_entering = false;
}

void SystemInfoSearch::listChanged()
{
    m_changed = true;
    // Path changes made outside the search's own steps are not searches; once
    // the file is found the remaining changes only pass.
    if (!m_running || m_cancelled || !m_entering || !m_found.isEmpty())
        return;
    m_entering = false;
    enter();
}

// Looks into the directory whose path was just set: the file, else its
// subdirectories, which the search loop then reads. A missing or unreadable
// directory is passed over.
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
        name = m_enteringName;
        id = m_enteringId;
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
        m_found = withBackslash(m_shown) + QString::fromLatin1(SysInfoFile);
        m_foundFile = m_local;
        rt::native::AppendName(m_foundFile, SysInfoFile);
        m_foundDir = std::move(dir);
        return;
    }

    rt::native::ListingPtr listing = fileSystem.OpenListing(*dir);
    if (!listing)
        return;
    pushLevel(std::move(dir), std::move(name), id);
    m_levels.back().listing = std::move(listing);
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
            // Changed meanwhile: its remaining subdirectories are passed over.
            m_levels[level].lost = true;
            return nullptr;
        }
        if (k == level || m_levels[k].next < m_levels[k].found.size()) {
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
