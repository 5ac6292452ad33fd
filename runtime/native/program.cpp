#include "runtime/native/program.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace rt::native {

#if defined(_WIN32)
bool IsProgramFile(const Path& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
#else
namespace {

// Forked twice so the program is adopted by init and never waits as a zombie
// of ours. Between fork and exec only async-signal-safe calls are made. A
// pipe closed by a successful exec tells whether the program started. With
// a directory descriptor the program is run from inside that directory.
bool start(const char* program, int directory)
{
    int report[2];
    // Close-on-exec set apart, the portable way: the program forks only from
    // its one user-interface thread, so no other child can inherit the ends
    // between the two calls.
    if (::pipe(report) != 0)
        return false;
    if (::fcntl(report[0], F_SETFD, FD_CLOEXEC) != 0 ||
        ::fcntl(report[1], F_SETFD, FD_CLOEXEC) != 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    char* const argv[] = { const_cast<char*>(program), nullptr };
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        const pid_t grandchild = ::fork();
        if (grandchild == 0 && (directory < 0 || ::fchdir(directory) == 0))
            ::execv(program, argv);
        if (grandchild <= 0) {
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    int error = 0;
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) { }
    ::close(report[0]);
    return got == 0;
}

}  // namespace

bool IsProgramFile(const Path& path)
{
    struct stat st { };
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(path.c_str(), X_OK) == 0;
}

bool StartProgram(const Path& program) { return !program.empty() && start(program.c_str(), -1); }

bool IsProgramIn(Directory& dir, const std::string& name)
{
    const int fd = DescriptorOf(dir);
    struct stat st { };
    return fd >= 0 && IsOneName(name) && ::fstatat(fd, name.c_str(), &st, 0) == 0 &&
        S_ISREG(st.st_mode) && ::faccessat(fd, name.c_str(), X_OK, 0) == 0;
}

bool StartProgramIn(Directory& dir, const std::string& name)
{
    const int fd = DescriptorOf(dir);
    if (fd < 0 || !IsOneName(name))
        return false;
    const std::string relative = "./" + name;
    return start(relative.c_str(), fd);
}
#endif

}  // namespace rt::native
