#include "runtime/dirlist.h"

#include "runtime/drive.h"
#include "runtime/platform.h"

#include <algorithm>
#include <vector>

namespace rt {
namespace {

// "C:\A\" and "C:\A" name the same directory; the drive's root keeps its backslash.
QString normalized(QString path)
{
    while (path.size() > 3 && path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    if (path.size() == 2 && path.at(1) == QLatin1Char(':'))
        path += QLatin1Char('\\');
    return path;
}

}  // namespace

DirListBox::DirListBox(QObject* parent)
    : QObject(parent)
    , path_(QStringLiteral("C:\\"))
    , local_(Drive::toLocal(path_))
{
}

QString DirListBox::Path() const { return path_; }

void DirListBox::SetPath(const QString& path)
{
    if (loaded_) {
        // As given: a name may itself end in a backslash.
        const qsizetype i = entries_.indexOf(path);
        if (i >= 0) {
            const std::string local = entryLocals_[static_cast<std::size_t>(i)];
            SetPath(path, local);
            return;
        }
    }
    const QString p = normalized(path);
    SetPath(p, Drive::toLocal(p));
}

void DirListBox::SetPath(const QString& shown, const std::string& local)
{
    if (shown == path_ && local == local_)
        return;
    path_ = shown;
    local_ = local;
    loaded_ = false;
    entries_.clear();
    entryLocals_.clear();
    Q_EMIT Change();
}

int DirListBox::ListCount() const
{
    load();
    return static_cast<int>(entries_.size());
}

QString DirListBox::List(int i) const
{
    load();
    return i >= 0 && i < entries_.size() ? entries_.at(i) : QString();
}

void DirListBox::Refresh() { loaded_ = false; }

bool DirListBox::ListsBefore(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

void DirListBox::load() const
{
    if (loaded_)
        return;
    loaded_ = true;
    entries_.clear();
    entryLocals_.clear();
    // A missing or unreadable directory simply has no entries.
    native::FileSystem& fileSystem = CurrentPlatform().FileSystem();
    std::vector<native::Subdirectory> found;
    if (const native::DirectoryPtr dir = fileSystem.OpenDirectory(local_))
        fileSystem.ListSubdirectories(*dir, found);
    struct Entry {
        QString shown;
        const std::string* name;
    };
    std::vector<Entry> sorted;
    sorted.reserve(found.size());
    for (const native::Subdirectory& entry : found)
        sorted.push_back({ Drive::shownName(entry.name), &entry.name });
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry& a, const Entry& b) { return ListsBefore(a.shown, b.shown); });
    const QString prefix = path_.endsWith(QLatin1Char('\\')) ? path_ : path_ + QLatin1Char('\\');
    entries_.reserve(static_cast<qsizetype>(sorted.size()));
    entryLocals_.reserve(sorted.size());
    for (const Entry& entry : sorted) {
        entries_.append(prefix + entry.shown);
        native::Path local = local_;
        native::AppendName(local, *entry.name);
        entryLocals_.push_back(std::move(local));
    }
}

}  // namespace rt
