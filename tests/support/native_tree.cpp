#include "support/native_tree.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace fake {
namespace {

constexpr int DirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Removes what is not a directory in fd and gives the names of the
// directories, which are left for the caller to go into.
bool clearFiles(int fd, std::vector<std::string>& directories)
{
    directories.clear();
    const int copy = ::dup(fd);
    if (copy < 0)
        return false;
    DIR* d = ::fdopendir(copy);
    if (!d) {
        ::close(copy);
        return false;
    }
    std::vector<std::string> others;
    while (const dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st { };
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
            directories.push_back(name);
        else
            others.push_back(name);
    }
    ::closedir(d);
    bool ok = true;
    for (const std::string& name : others)
        ok = ::unlinkat(fd, name.c_str(), 0) == 0 && ok;
    return ok;
}

}  // namespace

bool MakeChain(const std::string& dir, const std::string& name, int depth, const std::string& file,
               const std::string& contents)
{
    int fd = ::open(dir.c_str(), DirFlags);
    if (fd < 0)
        return false;
    bool ok = true;
    for (int level = 0; ok && level < depth; ++level) {
        ok = ::mkdirat(fd, name.c_str(), 0755) == 0 || errno == EEXIST;
        const int child = ok ? ::openat(fd, name.c_str(), DirFlags) : -1;
        ::close(fd);
        fd = child;
        ok = ok && fd >= 0;
    }
    if (ok && !file.empty()) {
        const int f = ::openat(fd, file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0755);
        ok = f >= 0 &&
            ::write(f, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size());
        if (f >= 0)
            ::close(f);
    }
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// One descriptor at a time: a deep chain would otherwise need one per level.
// The way back up is "..", which is the real parent because links are never
// gone into.
bool RemoveTree(const std::string& dir)
{
    int fd = ::open(dir.c_str(), DirFlags);
    if (fd < 0)
        return errno == ENOENT ||
            (errno == ENOTDIR || errno == ELOOP ? ::unlink(dir.c_str()) == 0 : false);
    bool ok = true;
    std::vector<std::vector<std::string>> pending(1);  // per level: directories still to remove
    std::vector<std::string> path;                     // names from dir down to fd
    ok = clearFiles(fd, pending.back()) && ok;
    while (fd >= 0) {
        std::vector<std::string>& left = pending.back();
        if (!left.empty()) {
            const std::string name = left.back();
            left.pop_back();
            const int child = ::openat(fd, name.c_str(), DirFlags);
            if (child < 0) {
                ok = false;
                continue;
            }
            ::close(fd);
            fd = child;
            path.push_back(name);
            pending.emplace_back();
            ok = clearFiles(fd, pending.back()) && ok;
            continue;
        }
        pending.pop_back();
        if (path.empty())
            break;
        const int parent = ::openat(fd, "..", DirFlags);
        ::close(fd);
        fd = parent;
        if (fd < 0)
            return false;
        ok = ::unlinkat(fd, path.back().c_str(), AT_REMOVEDIR) == 0 && ok;
        path.pop_back();
    }
    if (fd >= 0)
        ::close(fd);
    return ::rmdir(dir.c_str()) == 0 && ok;
}

}  // namespace fake
