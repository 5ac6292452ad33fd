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

bool DirListBox::ListsBefore(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

void DirListBox::load() const
{
    if (loaded_)
        return;
    loaded_ = true;
    entries_.clear();
    // A missing or unreadable directory simply has no entries.
    native::FileSystem& fileSystem = CurrentPlatform().FileSystem();
    std::vector<native::Subdirectory> found;
    if (const native::DirectoryPtr dir = fileSystem.OpenDirectory(local_))
        fileSystem.ListSubdirectories(*dir, found);
    QStringList names;
    names.reserve(static_cast<qsizetype>(found.size()));
    for (const native::Subdirectory& entry : found)
        names.append(Drive::shownName(entry.name));
    std::stable_sort(names.begin(), names.end(), &DirListBox::ListsBefore);
    const QString prefix = path_.endsWith(QLatin1Char('\\')) ? path_ : path_ + QLatin1Char('\\');
    for (const QString& name : names)
        entries_.append(prefix + name);
}

}  // namespace rt
