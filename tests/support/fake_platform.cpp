/*
 * Wraps the machine's file system so that each directory it opens is a FileSystem::Directory that
 * carries the path it was reached by. Unreadable directories can then be refused by path, whether
 * they are reached by an absolute path or by a name under a parent. Each call bumps its counter in
 * calls before it goes to the system's file system. Directories and listings handed back in are
 * cast to this file's wrapper types, so they must be ones this file system gave out. Platform puts
 * itself in place while it exists, records launches and counts yields.
 */
#include "support/fake_platform.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace fake {

namespace {

// True only when path lies strictly below dir. With dir "/a/b", the path "/a/bc" fails because the
// character after the prefix is 'c', not '/', and "/a/b" itself fails because it is not longer
// than dir.
bool isWithin(const rt::native::Path& path, const rt::native::Path& dir)
{
    return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
        path[dir.size()] == '/';
}

// A lone "/" is kept, so the root stays named. "/a/b//" becomes "/a/b", which then matches an
// entry in unreadable written without the slash.
rt::native::Path withoutTrailingSlash(rt::native::Path path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

rt::native::FileSystem& real() { return rt::native::SystemFileSystem(); }

}  // namespace

// The machine's open directory, with the path it was reached by.
class FileSystem::Directory final : public rt::native::Directory {
public:
    Directory(FileSystem& owner, rt::native::DirectoryPtr inner, rt::native::Path path)
        : m_owner(owner)
        , m_inner(std::move(inner))
        , m_path(std::move(path))
    {
        // The count is raised before the max is taken, so openMost includes this directory.
        m_owner.openMost = std::max(m_owner.openMost, ++m_owner.openNow);
    }
    ~Directory() override { --m_owner.openNow; }
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    rt::native::Directory& inner() { return *m_inner; }
    const rt::native::Path& path() const { return m_path; }

private:
    FileSystem& m_owner;
    rt::native::DirectoryPtr m_inner;
    rt::native::Path m_path;
};

bool FileSystem::isLocked(const rt::native::Path& path) const
{
    return unreadable.count(withoutTrailingSlash(path)) > 0;
}

bool FileSystem::isBelowLocked(const rt::native::Path& path) const
{
    const rt::native::Path p = withoutTrailingSlash(path);
    for (const rt::native::Path& dir : unreadable) {
        if (isWithin(p, dir))
            return true;
    }
    return false;
}

rt::native::DirectoryPtr FileSystem::held(rt::native::DirectoryPtr inner, rt::native::Path path)
{
    if (!inner)
        return nullptr;
    // A directory whose identity cannot be read is still handed out; it only goes unrecorded in
    // openedIds.
    if (const auto id = real().Identity(*inner))
        openedIds.push_back(*id);
    return std::make_unique<Directory>(*this, std::move(inner), std::move(path));
}

rt::native::DirectoryPtr FileSystem::OpenDirectory(const rt::native::Path& dir)
{
    ++calls.openDirectory;
    calls.bytesNamed += static_cast<long long>(dir.size());
    // Refusing both the directory itself and anything under it puts the whole tree below an
    // unreadable entry out of reach.
    if (isLocked(dir) || isBelowLocked(dir))
        return nullptr;
    return held(real().OpenDirectory(dir), withoutTrailingSlash(dir));
}

rt::native::DirectoryPtr FileSystem::OpenSubdirectory(rt::native::Directory& parent,
                                                      const std::string& name)
{
    ++calls.openSubdirectory;
    calls.bytesNamed += static_cast<long long>(name.size());
    // The child's path is built from the parent's stored path, so parent "/t" and name "a" give
    // "/t/a". That path is checked exactly as an absolute open would be.
    auto& from = static_cast<Directory&>(parent);
    const rt::native::Path path = from.path() + '/' + name;
    if (isLocked(path) || isBelowLocked(path))
        return nullptr;
    return held(real().OpenSubdirectory(from.inner(), name), path);
}

std::optional<rt::native::FileId> FileSystem::Identity(rt::native::Directory& dir)
{
    ++calls.identity;
    return real().Identity(static_cast<Directory&>(dir).inner());
}

class FileSystem::Listing final : public rt::native::Listing {
public:
    explicit Listing(rt::native::ListingPtr inner)
        : m_inner(std::move(inner))
    {
    }
    rt::native::Listing& inner() { return *m_inner; }

private:
    rt::native::ListingPtr m_inner;
};

rt::native::ListingPtr FileSystem::OpenListing(rt::native::Directory& dir)
{
    ++calls.openListing;
    // No lock check is needed here: only a directory that was allowed to open can reach this call.
    rt::native::ListingPtr inner = real().OpenListing(Real(dir));
    if (!inner)
        return nullptr;
    return std::make_unique<Listing>(std::move(inner));
}

std::size_t FileSystem::ReadListing(rt::native::Listing& listing, std::size_t most,
                                    std::vector<rt::native::Subdirectory>& entries)
{
    ++calls.readListing;
    const std::size_t before = entries.size();
    const std::size_t read =
        real().ReadListing(static_cast<Listing&>(listing).inner(), most, entries);
    calls.entriesRead += static_cast<long long>(read);
    // The difference from before counts only what this call appended, since entries may already
    // hold earlier results. read can exceed it because it counts entries of every kind.
    calls.entriesListed += static_cast<long long>(entries.size() - before);
    return read;
}

rt::native::Directory& FileSystem::Real(rt::native::Directory& dir)
{
    return static_cast<Directory&>(dir).inner();
}

bool FileSystem::IsNormalFile(const rt::native::Path& path)
{
    ++calls.isNormalFile;
    calls.bytesNamed += static_cast<long long>(path.size());
    // A file cannot be an unreadable directory itself, so only the below-check applies.
    if (isBelowLocked(path))
        return false;
    return real().IsNormalFile(path);
}

bool FileSystem::IsNormalFileIn(rt::native::Directory& dir, const std::string& name)
{
    ++calls.isNormalFileIn;
    calls.bytesNamed += static_cast<long long>(name.size());
    // dir was opened through the checks, so a file named directly inside it is never below an
    // unreadable directory.
    return real().IsNormalFileIn(static_cast<Directory&>(dir).inner(), name);
}

Platform::Platform() { rt::SetPlatform(this); }

Platform::~Platform() { rt::SetPlatform(nullptr); }

QStringList Platform::LaunchedTargets() const
{
    QStringList targets;
    for (const auto& launch : launched)
        targets << launch.second;
    return targets;
}

void Platform::ShellExecuteFile(WId owner, const QString& target, rt::native::Directory& dir,
                                const std::string& name, const rt::native::Path& file)
{
    launched.append({ owner, target });
    launchedFiles.push_back(file);
    // The system's platform is given the machine's directory behind dir, because it cannot use
    // this file system's wrapper.
    if (startFoundFiles)
        rt::SystemPlatform().ShellExecuteFile(owner, target, FileSystem::Real(dir), name, file);
}

void Platform::DoEvents()
{
    ++yields;
    if (yielding)
        yielding();
    // yielding runs first, so whatever a test arranges there is already in place for the events of
    // this same yield.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace fake
