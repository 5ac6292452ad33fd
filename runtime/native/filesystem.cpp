#include "runtime/native/filesystem.h"

#if defined(_WIN32)
#include "runtime/native/win32/filesystem_win32.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rt::native {

bool IsOneName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        if (c == '/' || c == PathSeparator || c == '\0')
            return false;
    }
    return true;
}

void AppendName(Path& dir, const std::string& name)
{
    if (dir.empty() || dir.back() != PathSeparator)
        dir += PathSeparator;
    dir += name;
}

#if !defined(_WIN32)
namespace {

bool isHiddenName(const std::string& name) { return !name.empty() && name.front() == '.'; }

std::string lastComponent(const Path& path)
{
    const auto slash = path.find_last_of('/');
    return slash == Path::npos ? path : path.substr(slash + 1);
}

constexpr int DirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

class PosixDirectory final : public Directory {
public:
    explicit PosixDirectory(int fd)
        : m_fd(fd)
    {
    }
    ~PosixDirectory() override { ::close(m_fd); }
    PosixDirectory(const PosixDirectory&) = delete;
    PosixDirectory& operator=(const PosixDirectory&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

int descriptor(Directory& dir)
{
    const auto* posix = dynamic_cast<PosixDirectory*>(&dir);
    return posix ? posix->fd() : -1;
}

DirectoryPtr adopt(int fd)
{
    if (fd < 0)
        return nullptr;
    return std::make_unique<PosixDirectory>(fd);
}

class PosixListing final : public Listing {
public:
    explicit PosixListing(DIR* dir)
        : m_dir(dir)
    {
    }
    ~PosixListing() override { ::closedir(m_dir); }
    PosixListing(const PosixListing&) = delete;
    PosixListing& operator=(const PosixListing&) = delete;

    DIR* dir() const { return m_dir; }

private:
    DIR* m_dir;
};

FileId idOf(const struct stat& st)
{
    return FileId { static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino) };
}

// Every call below names at most one component relative to a descriptor the
// caller holds, so none grows with the depth of the tree.
class PosixFileSystem final : public FileSystem {
public:
    DirectoryPtr OpenDirectory(const Path& dir) override
    {
        return adopt(::open(dir.c_str(), DirectoryFlags));
    }

    DirectoryPtr OpenSubdirectory(Directory& parent, const std::string& name) override
    {
        const int fd = descriptor(parent);
        if (fd < 0 || !IsOneName(name))
            return nullptr;
        return adopt(::openat(fd, name.c_str(), DirectoryFlags));
    }

    std::optional<FileId> Identity(Directory& dir) override
    {
        struct stat st { };
        const int fd = descriptor(dir);
        if (fd < 0 || ::fstat(fd, &st) != 0)
            return std::nullopt;
        return idOf(st);
    }

    ListingPtr OpenListing(Directory& dir) override
    {
        const int fd = descriptor(dir);
        // The listing gets a descriptor of its own: closedir closes it.
        const int copy = fd < 0 ? -1 : ::openat(fd, ".", DirectoryFlags);
        if (copy < 0)
            return nullptr;
        DIR* d = ::fdopendir(copy);
        if (!d) {
            ::close(copy);
            return nullptr;
        }
        return std::make_unique<PosixListing>(d);
    }

    std::size_t ReadListing(Listing& listing, std::size_t most,
                            std::vector<Subdirectory>& entries) override
    {
        auto* posix = dynamic_cast<PosixListing*>(&listing);
        if (!posix)
            return 0;
        DIR* d = posix->dir();
        const int fd = ::dirfd(d);
        std::size_t read = 0;
        for (; read < most; ++read) {
            const dirent* entry = ::readdir(d);
            if (!entry)
                break;
            const char* name = entry->d_name;
            if (name[0] == '.')  // ".", ".." and the hidden ones
                continue;
#if defined(DT_DIR)
            // Files are passed over without a look; links and unknown
            // kinds are looked at through the link. (The entry's kind is no
            // POSIX field: without it every entry is looked at.)
            if (entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
                continue;
#endif
            struct stat st { };
            if (::fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode))
                entries.push_back({ name, idOf(st) });
        }
        return read;
    }

    bool IsNormalFile(const Path& path) override
    {
        struct stat st { };
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            !isHiddenName(lastComponent(path));
    }

    bool IsNormalFileIn(Directory& dir, const std::string& name) override
    {
        struct stat st { };
        const int fd = descriptor(dir);
        return fd >= 0 && IsOneName(name) && !isHiddenName(name) &&
            ::fstatat(fd, name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
    }
};

}  // namespace
#endif

bool FileSystem::ListSubdirectories(Directory& dir, std::vector<Subdirectory>& entries)
{
    entries.clear();
    const ListingPtr listing = OpenListing(dir);
    if (!listing)
        return false;
    constexpr std::size_t piece = 4096;
    while (ReadListing(*listing, piece, entries) == piece) { }
    return true;
}

#if !defined(_WIN32)
int DescriptorOf(Directory& dir) { return descriptor(dir); }
#endif

FileSystem& SystemFileSystem()
{
#if defined(_WIN32)
    return win32::Win32FileSystem();
#else
    static PosixFileSystem fileSystem;
    return fileSystem;
#endif
}

}  // namespace rt::native
