#pragma once

// The platform the window and launcher tests run on: a registry in memory,
// drive C: on a directory of the test's choosing, a PATH of its choosing
// (empty unless it gives one), the real file system with directories that
// can be made unreadable even for root and every call to it counted, shell
// launches and message boxes recorded instead of made, and yields to pending
// events counted. Constructing one puts it in place of the
// system's platform; destroying it puts the system's back.

#include "runtime/platform.h"
#include "support/memory_registry.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fake {

// The machine's file system, except below the directories in `unreadable`:
// those cannot be opened, and nothing inside them can be reached, as for a
// user without rights on them (root included, which chmod cannot stop).
class FileSystem : public rt::native::FileSystem {
public:
    std::set<rt::native::Path> unreadable;

    // How often each call was made, what the calls named and what they
    // found: a search's cost, read without a clock.
    struct Calls {
        long long openDirectory = 0;
        long long openSubdirectory = 0;
        long long identity = 0;
        long long openListing = 0;
        long long readListing = 0;
        long long isNormalFile = 0;
        long long isNormalFileIn = 0;
        long long entriesRead = 0;    // entries the listings went through, of any kind
        long long entriesListed = 0;  // subdirectories the listings gave
        long long bytesNamed = 0;     // bytes of the paths and names handed in
        long long total() const
        {
            return openDirectory + openSubdirectory + identity + openListing + readListing +
                isNormalFile + isNormalFileIn;
        }
    };
    Calls calls;
    int openNow = 0;  // directories held open
    int openMost = 0;
    // What every directory opened really is (device and inode).
    std::vector<rt::native::FileId> openedIds;

    rt::native::DirectoryPtr OpenDirectory(const rt::native::Path& dir) override;
    rt::native::DirectoryPtr OpenSubdirectory(rt::native::Directory& parent,
                                              const std::string& name) override;
    std::optional<rt::native::FileId> Identity(rt::native::Directory& dir) override;
    rt::native::ListingPtr OpenListing(rt::native::Directory& dir) override;
    std::size_t ReadListing(rt::native::Listing& listing, std::size_t most,
                            std::vector<rt::native::Subdirectory>& entries) override;
    bool IsNormalFile(const rt::native::Path& path) override;
    bool IsNormalFileIn(rt::native::Directory& dir, const std::string& name) override;

    // The machine's own directory behind one this file system opened.
    static rt::native::Directory& Real(rt::native::Directory& dir);

private:
    class Directory;
    class Listing;
    rt::native::DirectoryPtr held(rt::native::DirectoryPtr inner, rt::native::Path path);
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
    std::string searchPath;                       // PATH: none, unless a test gives one
    QList<QPair<WId, QString>> launched;          // owner and target of each shell launch
    std::vector<rt::native::Path> launchedFiles;  // the native file of each launch of a found file
    // Found files are started for real as well, through the system's
    // platform and the directory the search holds.
    bool startFoundFiles = false;
    QStringList messages;            // prompts of the message boxes
    QList<QWidget*> messageOwners;   // and their owners
    long long yields = 0;            // calls of DoEvents
    std::function<void()> yielding;  // called at each, before the events

    QStringList LaunchedTargets() const;

    rt::native::Registry& Registry() override { return registry; }
    rt::native::FileSystem& FileSystem() override { return fileSystem; }
    rt::native::Path DriveRoot() override { return driveRoot; }
    std::string ProgramSearchPath() override { return searchPath; }
    void ShellExecute(WId owner, const QString& target) override
    {
        launched.append({ owner, target });
    }
    void ShellExecuteFile(WId owner, const QString& target, rt::native::Directory& dir,
                          const std::string& name, const rt::native::Path& file) override;
    void MsgBox(QWidget* owner, const QString& prompt) override
    {
        messages << prompt;
        messageOwners << owner;
    }
    // Counts, then yields for real: what the tests arrange to happen during
    // a search arrives through these.
    void DoEvents() override;
};

}  // namespace fake
