#include "runtime/native/filesystem.h"

#if defined(_WIN32)
#include "runtime/native/win32/filesystem_win32.h"
#else
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rt::native {

#if !defined(_WIN32)
namespace {

bool isHiddenName(const std::string& name) { return !name.empty() && name.front() == '.'; }

std::string lastComponent(const Path& path)
{
    const auto slash = path.find_last_of('/');
    return slash == Path::npos ? path : path.substr(slash + 1);
}

class PosixFileSystem final : public FileSystem {
public:
    bool ListSubdirectories(const Path& dir, std::vector<std::string>& names) override
    {
        names.clear();
        DIR* d = ::opendir(dir.c_str());
        if (!d)
            return false;
        const Path prefix = !dir.empty() && dir.back() == '/' ? dir : dir + '/';
        while (const dirent* entry = ::readdir(d)) {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || isHiddenName(name))
                continue;
            struct stat st {};
            if (::stat((prefix + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                names.push_back(name);
        }
        ::closedir(d);
        return true;
    }

    std::optional<FileId> Identity(const Path& path) override
    {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return std::nullopt;
        return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    }

    bool IsReadableDirectory(const Path& dir) override
    {
        struct stat st {};
        return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(dir.c_str(), R_OK | X_OK) == 0;
    }

    bool IsNormalFile(const Path& path) override
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !isHiddenName(lastComponent(path));
    }
};

}  // namespace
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
