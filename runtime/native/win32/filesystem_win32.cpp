#include "runtime/native/win32/filesystem_win32.h"

#include <windows.h>

namespace rt::native::win32 {

std::string FindNormalFile(const std::string& path)
{
    if (path.empty())
        return {};
    WIN32_FIND_DATAA found;
    const HANDLE h = ::FindFirstFileA(path.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    constexpr DWORD notNormal = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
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

Path withSeparator(const Path& dir) { return !dir.empty() && dir.back() == '\\' ? dir : dir + '\\'; }

class Win32FileSystemImpl final : public FileSystem {
public:
    bool ListSubdirectories(const Path& dir, std::vector<std::string>& names) override
    {
        names.clear();
        WIN32_FIND_DATAA found;
        const HANDLE h = ::FindFirstFileA((withSeparator(dir) + '*').c_str(), &found);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == ".." || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN))
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                names.push_back(name);
        } while (::FindNextFileA(h, &found));
        ::FindClose(h);
        return true;
    }

    std::optional<FileId> Identity(const Path& path) override
    {
        const HANDLE h = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return std::nullopt;
        BY_HANDLE_FILE_INFORMATION info;
        const BOOL ok = ::GetFileInformationByHandle(h, &info);
        ::CloseHandle(h);
        if (!ok)
            return std::nullopt;
        return FileId{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    }

    bool IsReadableDirectory(const Path& dir) override
    {
        WIN32_FIND_DATAA found;
        const HANDLE h = ::FindFirstFileA((withSeparator(dir) + '*').c_str(), &found);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        ::FindClose(h);
        return true;
    }

    bool IsNormalFile(const Path& path) override { return !FindNormalFile(path).empty(); }
};

}  // namespace

FileSystem& Win32FileSystem()
{
    static Win32FileSystemImpl fileSystem;
    return fileSystem;
}

}  // namespace rt::native::win32
