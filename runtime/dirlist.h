#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace rt {

// The forms runtime's directory list, without a window: it works while
// invisible. Paths are in the program's Windows form ("C:\Programmi").
// Setting the path to another directory reloads the entries and raises
// Change before SetPath returns; a handler may set the path again from
// inside Change, which nests.
class DirListBox : public QObject {
    Q_OBJECT
public:
    explicit DirListBox(QObject* parent = nullptr);

    QString Path() const;
    void SetPath(const QString& path);
    int ListCount() const;
    // Full path of subdirectory i, in the list's order (by name, ignoring case).
    QString List(int i) const;
    // Reads the entries again: the directory may have changed since the path was set.
    void Refresh();

Q_SIGNALS:
    void Change();

private:
    void load() const;

    QString path_;
    mutable QStringList entries_;
    mutable bool loaded_ = false;
};

}  // namespace rt
