#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace rt {

// The forms runtime's directory list, without a window: it works while
// invisible. Paths are shown in the program's Windows form ("C:\Programmi")
// and stand for a native directory. Setting the path to another directory
// raises Change before SetPath returns; a handler may set the path again
// from inside Change, which nests. The entries are read when first asked
// for, so a path set and left costs no listing.
class DirListBox : public QObject {
    Q_OBJECT
public:
    explicit DirListBox(QObject* parent = nullptr);

    QString Path() const;
    // A path in the Windows form; the drive mapping finds its directory.
    // One of the list's own entries (List(i)) is the directory it was read
    // as, whatever its name holds: a backslash in a name never becomes a
    // path of its own.
    void SetPath(const QString& path);
    // A directory the caller has found itself: `shown` in the Windows form,
    // `local` its native path. Two directories can look alike when a name
    // holds a backslash or bytes that are no text; the list tells them
    // apart by `local`, and raises Change when either differs.
    void SetPath(const QString& shown, const std::string& local);
    int ListCount() const;
    // Full path of subdirectory i, in the list's order.
    QString List(int i) const;
    // Reads the entries again: the directory may have changed since the path was set.
    void Refresh();

    // The list's order: by name, ignoring case.
    static bool ListsBefore(const QString& a, const QString& b);

Q_SIGNALS:
    void Change();

private:
    void load() const;

    QString m_path;
    std::string m_local;  // native path (native::Path)
    mutable QStringList m_entries;
    mutable std::vector<std::string> m_entryLocals;  // native path of each entry
    mutable bool m_loaded = false;
};

}  // namespace rt
