#pragma once

// The platform the window and launcher tests run on: a registry in memory,
// drive C: on a directory of the test's choosing, the real file system with
// directories that can be made unreadable even for root, and shell launches
// and message boxes recorded instead of made. Constructing one puts it in
// place of the system's platform; destroying it puts the system's back.

#include "runtime/platform.h"
#include "support/memory_registry.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <set>

namespace fake {

// The machine's file system, except below the directories in `unreadable`:
// those cannot be listed, and nothing inside them can be reached, as for a
// user without rights on them (root included, which chmod cannot stop).
class FileSystem : public rt::native::FileSystem {
public:
    std::set<rt::native::Path> unreadable;

    bool ListSubdirectories(const rt::native::Path& dir, std::vector<std::string>& names) override;
    std::optional<rt::native::FileId> Identity(const rt::native::Path& path) override;
    bool IsReadableDirectory(const rt::native::Path& dir) override;
    bool IsNormalFile(const rt::native::Path& path) override;

private:
    bool isLocked(const rt::native::Path& path) const;  // an unreadable directory itself
    bool isBelowLocked(const rt::native::Path& path) const;
};

class Platform : public rt::Platform {
public:
    Platform();
    ~Platform() override;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    MemoryRegistry registry;
    fake::FileSystem fileSystem;
    rt::native::Path driveRoot = "/";
    QList<QPair<WId, QString>> launched;  // owner and target of each shell launch
    QStringList messages;                 // prompts of the message boxes

    QStringList LaunchedTargets() const;

    rt::native::Registry& Registry() override { return registry; }
    rt::native::FileSystem& FileSystem() override { return fileSystem; }
    rt::native::Path DriveRoot() override { return driveRoot; }
    void ShellExecute(WId owner, const QString& target) override { launched.append({owner, target}); }
    void MsgBox(QWidget*, const QString& prompt) override { messages << prompt; }
};

}  // namespace fake
