#include "runtime/native/posix/program_path.h"

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace rt::native::posix {
namespace {

std::vector<std::string> directories(const std::string& searchPath)
{
    std::vector<std::string> dirs;
    std::string::size_type start = 0;
    while (start <= searchPath.size()) {
        const auto end = std::min(searchPath.find(':', start), searchPath.size());
        std::string dir = searchPath.substr(start, end - start);
        if (!dir.empty() && dir.front() == '/') {
            while (dir.size() > 1 && dir.back() == '/')
                dir.pop_back();
            dirs.push_back(std::move(dir));
        }
        start = end + 1;
    }
    return dirs;
}

bool isExecutableFile(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindProgram(const std::vector<std::string>& names, const std::string& searchPath)
{
    const std::vector<std::string> dirs = directories(searchPath);
    for (const std::string& name : names) {
        if (name.empty() || name.find('/') != std::string::npos)
            continue;
        for (const std::string& dir : dirs) {
            const std::string path = (dir == "/" ? dir : dir + '/') + name;
            if (isExecutableFile(path))
                return path;
        }
    }
    return {};
}

}  // namespace rt::native::posix
