/*
 * Holds one directory as a shown Windows-form path and its native path, and lists its
 * subdirectories on demand. SetPath reuses the native path read for one of its own entries, or
 * else normalizes and maps the given text. A real change clears the cached entries and raises
 * Change. load() fills the entries on the first ListCount or List after a change or Refresh, and
 * builds each entry's native path from the raw name.
 */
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
    // Trailing backslashes go while more than three characters remain: "C:\A\" becomes "C:\A", and
    // "C:\" stays.
    while (path.size() > 3 && path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    // A bare "C:" becomes the root "C:\".
    if (path.size() == 2 && path.at(1) == QLatin1Char(':'))
        path += QLatin1Char('\\');
    return path;
}

}  // namespace

DirListBox::DirListBox(QObject* parent)
    : QObject(parent)
    , m_path(QStringLiteral("C:\\"))
    , m_local(Drive::toLocal(m_path))
{
}

QString DirListBox::Path() const { return m_path; }

void DirListBox::SetPath(const QString& path)
{
    if (m_loaded) {
        // As given: a name may itself end in a backslash.
        const qsizetype i = m_entries.indexOf(path);
        if (i >= 0) {
            // Copied, not referenced: the nested SetPath clears m_entryLocals.
            const std::string local = m_entryLocals[static_cast<std::size_t>(i)];
            SetPath(path, local);
            return;
        }
    }
    const QString p = normalized(path);
    SetPath(p, Drive::toLocal(p));
}

void DirListBox::SetPath(const QString& shown, const std::string& local)
{
    // The same directory again raises no Change and keeps the loaded entries.
    if (shown == m_path && local == m_local)
        return;
    m_path = shown;
    m_local = local;
    m_loaded = false;
    m_entries.clear();
    m_entryLocals.clear();
    Q_EMIT Change();
}

int DirListBox::ListCount() const
{
    load();
    return static_cast<int>(m_entries.size());
}

QString DirListBox::List(int i) const
{
    load();
    return i >= 0 && i < m_entries.size() ? m_entries.at(i) : QString();
}

void DirListBox::Refresh() { m_loaded = false; }

bool DirListBox::ListsBefore(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

void DirListBox::load() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_entries.clear();
    m_entryLocals.clear();
    // A missing or unreadable directory simply has no entries.
    native::FileSystem& fileSystem = CurrentPlatform().FileSystem();
    std::vector<native::Subdirectory> found;
    if (const native::DirectoryPtr dir = fileSystem.OpenDirectory(m_local))
        fileSystem.ListSubdirectories(*dir, found);
    struct Entry {
        QString shown;
        // Points into found, which outlives the sort and the loop below.
        const std::string* name;
    };
    std::vector<Entry> sorted;
    sorted.reserve(found.size());
    for (const native::Subdirectory& entry : found)
        sorted.push_back({ Drive::shownName(entry.name), &entry.name });
    // Stable, so names equal but for case keep the listing's order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry& a, const Entry& b) { return ListsBefore(a.shown, b.shown); });
    const QString prefix = m_path.endsWith(QLatin1Char('\\')) ? m_path : m_path + QLatin1Char('\\');
    m_entries.reserve(static_cast<qsizetype>(sorted.size()));
    m_entryLocals.reserve(sorted.size());
    for (const Entry& entry : sorted) {
        m_entries.append(prefix + entry.shown);
        // Joined from the raw name, so a backslash or an undecodable byte in it survives.
        native::Path local = m_local;
        native::AppendName(local, *entry.name);
        m_entryLocals.push_back(std::move(local));
    }
}

}  // namespace rt
