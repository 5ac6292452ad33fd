#include "support/fake_platform.h"

namespace fake {

namespace {

bool isWithin(const rt::native::Path& path, const rt::native::Path& dir)
{
    return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

rt::native::Path withoutTrailingSlash(rt::native::Path path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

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

bool FileSystem::ListSubdirectories(const rt::native::Path& dir, std::vector<std::string>& names)
{
    if (isLocked(dir) || isBelowLocked(dir)) {
        names.clear();
        return false;
    }
    return rt::native::SystemFileSystem().ListSubdirectories(dir, names);
}

std::optional<rt::native::FileId> FileSystem::Identity(const rt::native::Path& path)
{
    if (isBelowLocked(path))
        return std::nullopt;
    return rt::native::SystemFileSystem().Identity(path);
}

bool FileSystem::IsReadableDirectory(const rt::native::Path& dir)
{
    if (isLocked(dir) || isBelowLocked(dir))
        return false;
    return rt::native::SystemFileSystem().IsReadableDirectory(dir);
}

bool FileSystem::IsNormalFile(const rt::native::Path& path)
{
    if (isBelowLocked(path))
        return false;
    return rt::native::SystemFileSystem().IsNormalFile(path);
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

}  // namespace fake
