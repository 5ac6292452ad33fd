#pragma once

// The file system as the program reads it: the subdirectories of a
// directory, the identity of a directory, whether it can be read, and the
// look-up of a normal file. Paths are native byte strings, exactly as the
// operating system names files, so a name in any encoding can be listed,
// entered and started. Qt-free, like the registry.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt::native {

using Path = std::string;

// What makes two paths the same directory: device and inode off Windows,
// volume serial number and file index on Windows.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    auto operator<=>(const FileId&) const = default;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The names of the visible subdirectories of dir, links to directories
    // included, in the order the system gives them. False when dir cannot be
    // read; names is then empty.
    virtual bool ListSubdirectories(const Path& dir, std::vector<std::string>& names) = 0;
    // The directory or file a path leads to, links followed; none when it leads nowhere.
    virtual std::optional<FileId> Identity(const Path& path) = 0;
    virtual bool IsReadableDirectory(const Path& dir) = 0;
    // A normal file: not a directory, not hidden (nor a system file on Windows).
    virtual bool IsNormalFile(const Path& path) = 0;
};

FileSystem& SystemFileSystem();

// The separator between the components of a native path.
inline constexpr char PathSeparator =
#if defined(_WIN32)
    '\\';
#else
    '/';
#endif

}  // namespace rt::native
