#include "runtime/native/program.h"

#if !defined(_WIN32)
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace rt::native {

#if !defined(_WIN32)
// Forked twice so the program is adopted by init and never waits as a zombie
// of ours. Between fork and exec only async-signal-safe calls are made. A
// pipe closed by a successful exec tells whether the program started.
bool StartProgram(const Path& program)
{
    if (program.empty())
        return false;
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    char* const argv[] = { const_cast<char*>(program.c_str()), nullptr };
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            ::execv(program.c_str(), argv);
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
#endif

}  // namespace rt::native
