#include "cli/program_files.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <climits>
#endif

namespace kelvaro {

namespace {

bool isDirectory(const std::string& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isExecutable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string realPath(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

}  // namespace

std::string ExecutableDirectory(const char* argv0)
{
#if defined(__linux__)
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) {
        buffer[length] = '\0';
        return directoryOf(buffer);
    }
#endif
    if (argv0 == nullptr || *argv0 == '\0')
        return {};
    if (std::strchr(argv0, '/') != nullptr)
        return directoryOf(realPath(argv0));
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        std::string candidate(dir.empty() ? std::string_view(".") : dir);
        candidate += '/';
        candidate += argv0;
        if (isExecutable(candidate))
            return directoryOf(realPath(candidate));
    }
    return {};
}

std::string LocaleDirectory(const std::string& executableDirectory, const char* relativePath)
{
    if (!executableDirectory.empty()) {
        for (const char* relative : { relativePath, "locale" }) {
            const std::string candidate = executableDirectory + "/" + relative;
            if (isDirectory(candidate))
                return candidate;
        }
    }
    return KELVARO_LOCALEDIR;
}

std::string WindowProgram(const std::string& executableDirectory)
{
    if (!executableDirectory.empty()) {
        for (const char* relative : { KELVARO_WINDOW_FROM_BINDIR, "kelvaro-window" }) {
            const std::string candidate = executableDirectory + "/" + relative;
            if (isExecutable(candidate))
                return candidate;
        }
    }
    return KELVARO_WINDOW_PROGRAM;
}

}  // namespace kelvaro
