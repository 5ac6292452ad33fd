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

    bool ListSubdirectories(Directory& dir, std::vector<Subdirectory>& entries) override
    {
        entries.clear();
        const Path* path = pathOf(dir);
        if (!path)
            return false;
        const Path prefix = withSeparator(*path);
        WIN32_FIND_DATAA found;
        const HANDLE h = ::FindFirstFileA((prefix + '*').c_str(), &found);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == ".." || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN))
                continue;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                continue;
            if (const auto id = identityOf(prefix + name))
                entries.push_back({ name, *id });
        } while (::FindNextFileA(h, &found));
        ::FindClose(h);
        return true;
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
