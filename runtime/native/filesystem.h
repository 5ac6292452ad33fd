#pragma once

// The file system as the program reads it: directories held open and what
// lies in them, and the look-up of a normal file. Paths and names are native
// byte strings, exactly as the operating system names files, so a name in any
// encoding can be listed, entered and started. Qt-free, like the registry.

#include <cstddef>
#include <cstdint>
#include <memory>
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
    // Spelt out rather than <=>: moc cannot read <compare> when it comes first.
    friend bool operator==(const FileId&, const FileId&) = default;
    friend bool operator<(const FileId& a, const FileId& b)
    {
        return a.device != b.device ? a.device < b.device : a.inode < b.inode;
    }
};

// A directory held open. What lies in it is reached by one name at a time,
// relative to it: no path is resolved again from the root, so a step costs
// the same at any depth, also past the longest path the system accepts, and
// a name is never read as several components, whatever bytes it holds.
// Only the file system that opened it can use it.
class Directory {
public:
    virtual ~Directory() = default;
};
using DirectoryPtr = std::unique_ptr<Directory>;

// A directory's entries being read, a slice at a time. It holds the
// directory by itself: the Directory it came from may close meanwhile.
class Listing {
public:
    virtual ~Listing() = default;
};
using ListingPtr = std::unique_ptr<Listing>;

// A subdirectory as a listing gives it: its name in its directory and the
// directory it leads to (a link's target).
struct Subdirectory {
    std::string name;
    FileId id;
};

// One component of a path: not empty, not "." or "..", no separator.
bool IsOneName(const std::string& name);

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The directory at a path; none when it cannot be read.
    virtual DirectoryPtr OpenDirectory(const Path& dir) = 0;
    // The subdirectory called `name` of an open directory, a link to a
    // directory followed; none when it cannot be read or name is no IsOneName.
    virtual DirectoryPtr OpenSubdirectory(Directory& parent, const std::string& name) = 0;
    virtual std::optional<FileId> Identity(Directory& dir) = 0;
    // The visible subdirectories of an open directory, links to directories
    // included, in the order the system gives them. False when it cannot be
    // read; entries is then empty.
    bool ListSubdirectories(Directory& dir, std::vector<Subdirectory>& entries);
    // The same a slice at a time, so that no call takes long however wide the
    // directory: a listing of an open directory (none when it cannot be
    // read), then reads of at most `most` entries each, every entry counted
    // whatever it is, the visible subdirectories among them appended to
    // entries. A read gives how many entries it went through: fewer than
    // `most` once the listing is at its end.
    virtual ListingPtr OpenListing(Directory& dir) = 0;
    virtual std::size_t ReadListing(Listing& listing, std::size_t most,
                                    std::vector<Subdirectory>& entries) = 0;
    // A normal file: not a directory, not hidden (nor a system file on Windows).
    virtual bool IsNormalFile(const Path& path) = 0;
    virtual bool IsNormalFileIn(Directory& dir, const std::string& name) = 0;
};

FileSystem& SystemFileSystem();

#if !defined(_WIN32)
// The descriptor of a directory the system's file system opened; -1 for
// any other.
int DescriptorOf(Directory& dir);
#endif

// The separator between the components of a native path.
inline constexpr char PathSeparator =
#if defined(_WIN32)
    '\\';
#else
    '/';
#endif

// dir followed by one name read from it, with one separator between them.
void AppendName(Path& dir, const std::string& name);

}  // namespace rt::native
