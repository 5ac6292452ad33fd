#include "runtime/native/win32/filesystem_win32.h"

#include <windows.h>

#include <utility>

namespace rt::native::win32 {

std::string FindNormalFile(const std::string& path)
{
    if (path.empty())
        return {};
    WIN32_FIND_DATAA found;
    const HANDLE h = ::FindFirstFileA(path.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    constexpr DWORD notNormal =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    std::string name;
    do {
        if ((found.dwFileAttributes & notNormal) == 0) {
            name = found.cFileName;
            break;
        }
    } while (::FindNextFileA(h, &found));
    ::FindClose(h);
    return name;
}

namespace {

Path withSeparator(const Path& dir)
{
    return !dir.empty() && dir.back() == '\\' ? dir : dir + '\\';
}

std::optional<FileId> identityOf(const Path& path)
{
    const HANDLE h =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const BOOL ok = ::GetFileInformationByHandle(h, &info);
    ::CloseHandle(h);
    if (!ok)
        return std::nullopt;
    return FileId { info.dwVolumeSerialNumber,
                    (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow };
}

bool isReadableDirectory(const Path& dir)
{
    WIN32_FIND_DATAA found;
    const HANDLE h = ::FindFirstFileA((withSeparator(dir) + '*').c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(h);
    return true;
}

// Windows paths are short enough to be named whole: an open directory is its path.
class Win32Directory final : public Directory {
public:
    explicit Win32Directory(Path path)
        : m_path(std::move(path))
    {
    }
    const Path& path() const { return m_path; }

private:
    Path m_path;
};

const Path* pathOf(Directory& dir)
{
    const auto* win32 = dynamic_cast<Win32Directory*>(&dir);
    return win32 ? &win32->path() : nullptr;
}

DirectoryPtr openAt(Path path)
{
    if (!isReadableDirectory(path))
        return nullptr;
    return std::make_unique<Win32Directory>(std::move(path));
}

// FindFirstFileA gives the first entry with the handle: it waits in `found`
// until the first read.
class Win32Listing final : public Listing {
public:
    explicit Win32Listing(Path prefix)
        : m_prefix(std::move(prefix))
    {
    }
    ~Win32Listing() override
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::FindClose(m_handle);
    }
    Win32Listing(const Win32Listing&) = delete;
    Win32Listing& operator=(const Win32Listing&) = delete;

    bool open()
    {
        m_handle = ::FindFirstFileA((m_prefix + '*').c_str(), &m_found);
        m_pending = m_handle != INVALID_HANDLE_VALUE;
        return m_pending;
    }

    std::size_t read(std::size_t most, std::vector<Subdirectory>& entries)
    {
        std::size_t read = 0;
        for (; read < most && m_pending; ++read) {
            const std::string name = m_found.cFileName;
            const DWORD attributes = m_found.dwFileAttributes;
            m_pending = ::FindNextFileA(m_handle, &m_found) != 0;
            if (name == "." || name == ".." || (attributes & FILE_ATTRIBUTE_HIDDEN) ||
                !(attributes & FILE_ATTRIBUTE_DIRECTORY))
                continue;
            if (const auto id = identityOf(m_prefix + name))
                entries.push_back({ name, *id });
        }
        return read;
    }

private:
    Path m_prefix;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAA m_found {};
    bool m_pending = false;
};

class Win32FileSystemImpl final : public FileSystem {
public:
    DirectoryPtr OpenDirectory(const Path& dir) override { return openAt(dir); }

    DirectoryPtr OpenSubdirectory(Directory& parent, const std::string& name) override
    {
        const Path* dir = pathOf(parent);
        if (!dir || !IsOneName(name))
            return nullptr;
        return openAt(withSeparator(*dir) + name);
    }

    std::optional<FileId> Identity(Directory& dir) override
    {
        const Path* path = pathOf(dir);
        return path ? identityOf(*path) : std::nullopt;
    }

    ListingPtr OpenListing(Directory& dir) override
    {
        const Path* path = pathOf(dir);
        if (!path)
            return nullptr;
        auto listing = std::make_unique<Win32Listing>(withSeparator(*path));
        return listing->open() ? std::move(listing) : nullptr;
    }

    std::size_t ReadListing(Listing& listing, std::size_t most,
                            std::vector<Subdirectory>& entries) override
    {
        auto* win32 = dynamic_cast<Win32Listing*>(&listing);
        return win32 ? win32->read(most, entries) : 0;
    }

    bool IsNormalFile(const Path& path) override { return !FindNormalFile(path).empty(); }

    bool IsNormalFileIn(Directory& dir, const std::string& name) override
    {
        const Path* path = pathOf(dir);
        return path && IsOneName(name) && IsNormalFile(withSeparator(*path) + name);
    }
};

}  // namespace

FileSystem& Win32FileSystem()
{
    static Win32FileSystemImpl fileSystem;
    return fileSystem;
}

}  // namespace rt::native::win32
