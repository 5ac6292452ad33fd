#include "info/sysinfo/search_path.h"

#include <algorithm>

namespace kelvaro {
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

}  // namespace

std::string FindProgram(const std::vector<std::string>& names, const std::string& searchPath,
                        const std::function<bool(const std::string& path)>& isProgram)
{
    const std::vector<std::string> dirs = directories(searchPath);
    for (const std::string& name : names) {
        if (name.empty() || name.find('/') != std::string::npos)
            continue;
        for (const std::string& dir : dirs) {
            const std::string path = (dir == "/" ? dir : dir + '/') + name;
            if (isProgram(path))
                return path;
        }
    }
    return {};
}

}  // namespace kelvaro
