#include "runtime/dirlist.h"

#include "runtime/drive.h"

#include <QDir>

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
{
}

QString DirListBox::Path() const { return path_; }

void DirListBox::SetPath(const QString& path)
{
    const QString p = normalized(path);
    if (p == path_)
        return;
    path_ = p;
    loaded_ = false;
    load();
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

void DirListBox::load() const
{
    if (loaded_)
        return;
    loaded_ = true;
    entries_.clear();
    // A missing or unreadable directory simply has no entries.
    const QDir dir(Drive::toLocal(path_));
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    const QString prefix = path_.endsWith(QLatin1Char('\\')) ? path_ : path_ + QLatin1Char('\\');
    for (const QString& name : names)
        entries_.append(prefix + name);
}

}  // namespace rt
