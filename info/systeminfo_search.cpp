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
    , shellLaunch_(std::move(shellLaunch))
    , owner_(owner)
{
    connect(&dirHidden, &rt::DirListBox::Change, this, &SystemInfoSearch::dirHidden_Change);
}

SystemInfoSearch::~SystemInfoSearch() = default;

void SystemInfoSearch::cancel()
{
    if (running_)
        cancelled_ = true;
}

void SystemInfoSearch::cmdInfoSys_Click()
{
    // A press that arrives through the search's own yields would start a
    // second search inside the first.
    if (running_)
        return;
    struct Running {
        SystemInfoSearch* s;
        ~Running() { s->end(); }
    } running { this };
    running_ = true;
    cancelled_ = false;

    SysInfoFailed = 0;
    LaunchSystemInfo(shellLaunch_);
    if (SysInfoFailed == 0)
        return;

    TargetPath.clear();
    foundFile_.clear();
    search();

    if (cancelled_)
        return;
    if (!TargetPath.isEmpty())
        rt::ShellExecuteFile(owner_ ? owner_->winId() : 0, TargetPath, foundFile_);
    else
        rt::MsgBox(QString::fromLatin1(SysInfoFile).toUpper() + QStringLiteral("  NON TROVATO"),
                   owner_);
}

void SystemInfoSearch::end()
{
    running_ = false;
    cancelled_ = false;
    entering_ = false;
    enteringEntry_ = nullptr;
    levels_.clear();
    openCount_ = 0;
    firstOpen_ = 0;
    visited_.clear();
}

// Pre-order, as nested handlers would go: a directory is looked into when its
// path is set, its subdirectories wait on the stack in the list's order, and
// the deepest directory's are set first. Once the file is found the entries
// still waiting are set all the same, each change returning at once.
void SystemInfoSearch::search()
{
    levels_.clear();
    visited_.clear();
    openCount_ = 0;
    firstOpen_ = 0;
    shown_ = SearchRoot;
    rootLocal_ = rt::Drive::toLocal(SearchRoot);
    local_ = rootLocal_;

    entering_ = true;
    fromRoot_ = true;
    changed_ = false;
    dirHidden.SetPath(shown_, local_);
    // The list showed the root already: setting it raised nothing.
    if (!changed_)
        dirHidden_Change();
    entering_ = false;
    rt::DoEvents();

    while (!cancelled_ && !levels_.empty()) {
        const std::size_t top = levels_.size() - 1;
        if (levels_[top].next == levels_[top].entries.size()) {
            closeLevel(top);
            levels_.pop_back();
            firstOpen_ = std::min(firstOpen_, levels_.size());
            continue;
        }
        const Entry entry = std::move(levels_[top].entries[levels_[top].next++]);
        setPath(top, entry);
        // The last subdirectory is open now: its parent is not needed again.
        if (levels_[top].next == levels_[top].entries.size())
            closeLevel(top);
        rt::DoEvents();
    }
}

void SystemInfoSearch::setPath(std::size_t level, const Entry& entry)
{
    const Level& parent = levels_[level];
    shown_.truncate(parent.shownLength);
    shown_ = withBackslash(shown_) + entry.shown;
    local_.resize(parent.localLength);
    rt::native::AppendName(local_, entry.name);

    entering_ = true;
    fromRoot_ = false;
    enteringLevel_ = level;
    enteringEntry_ = &entry;
    changed_ = false;
    dirHidden.SetPath(shown_, local_);
    // Another directory that looks the same can leave the list unchanged.
    if (!changed_)
        dirHidden_Change();
    entering_ = false;
    enteringEntry_ = nullptr;
}

void SystemInfoSearch::dirHidden_Change()
{
    changed_ = true;
    // Path changes made outside the search's own steps are not searches; once
    // the file is found the remaining changes only pass.
    if (!running_ || cancelled_ || !entering_ || !TargetPath.isEmpty())
        return;
    entering_ = false;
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
    if (fromRoot_) {
        dir = fileSystem.OpenDirectory(rootLocal_);
        const auto rootId = dir ? fileSystem.Identity(*dir) : std::nullopt;
        if (!rootId)
            return;
        id = *rootId;
        visited_.insert(id);
    } else {
        name = enteringEntry_->name;
        id = enteringEntry_->id;
        // Each directory once: one reached again, through a link, is known by
        // the identity its listing gave, and costs no more than that.
        if (!visited_.insert(id).second)
            return;
        rt::native::Directory* parent = openLevel(enteringLevel_);
        if (parent)
            dir = fileSystem.OpenSubdirectory(*parent, name);
        if (!dir)
            return;
    }

    if (fileSystem.IsNormalFileIn(*dir, SysInfoFile)) {
        TargetPath = withBackslash(shown_) + QString::fromLatin1(SysInfoFile);
        foundFile_ = local_;
        rt::native::AppendName(foundFile_, SysInfoFile);
        return;
    }

    std::vector<rt::native::Subdirectory> found;
    fileSystem.ListSubdirectories(*dir, found);
    if (found.empty())
        return;
    pushLevel(std::move(dir), std::move(name), id);
    Level& level = levels_.back();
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
    level.shownLength = shown_.size();
    level.localLength = local_.size();
    levels_.push_back(std::move(level));
    ++openCount_;
    keepToBudget();
}

// Over the budget the shallowest directories are closed: the deepest are the
// next needed. The top level, whose subdirectories are being entered, stays.
void SystemInfoSearch::keepToBudget()
{
    while (openCount_ > OpenDirectoryBudget) {
        while (firstOpen_ < levels_.size() && !levels_[firstOpen_].dir)
            ++firstOpen_;
        if (firstOpen_ + 1 >= levels_.size())
            break;
        closeLevel(firstOpen_);
    }
}

void SystemInfoSearch::closeLevel(std::size_t level)
{
    if (levels_[level].dir) {
        levels_[level].dir.reset();
        --openCount_;
    }
}

// The top level's directory, opened again when the budget closed it: from
// the nearest level below still open, or from the root, one name at a time,
// each step checked against the identity it had. The levels on the way that
// still have subdirectories to enter keep theirs.
rt::native::Directory* SystemInfoSearch::openLevel(std::size_t level)
{
    if (levels_[level].dir)
        return levels_[level].dir.get();
    if (levels_[level].lost)
        return nullptr;
    rt::native::FileSystem& fileSystem = rt::CurrentPlatform().FileSystem();
    std::size_t from = level;
    while (from > 0 && !levels_[from - 1].dir)
        --from;
    rt::native::DirectoryPtr passed;  // a directory on the way that no level keeps
    rt::native::Directory* at = from > 0 ? levels_[from - 1].dir.get() : nullptr;
    for (std::size_t k = from; k <= level; ++k) {
        rt::native::DirectoryPtr next = k == 0 ? fileSystem.OpenDirectory(rootLocal_)
                                               : fileSystem.OpenSubdirectory(*at, levels_[k].name);
        if (!next || fileSystem.Identity(*next) != levels_[k].id) {
            levels_[level].lost =
                true;  // changed meanwhile: its remaining subdirectories are passed over
            return nullptr;
        }
        if (k == level || levels_[k].next < levels_[k].entries.size()) {
            levels_[k].dir = std::move(next);
            ++openCount_;
            at = levels_[k].dir.get();
            firstOpen_ = std::min(firstOpen_, k);
            keepToBudget();  // never level k: everything below it would go first
        } else {
            passed = std::move(next);
            at = passed.get();
        }
    }
    return levels_[level].dir.get();
}

}  // namespace kelvaro
