#include "cli/input.h"

#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace kelvaro {

long ReadInput(int fd, char* data, std::size_t size)
{
    for (;;) {
#if defined(_WIN32)
        const int got = _read(fd, data, static_cast<unsigned>(size));
#else
        const ssize_t got = read(fd, data, size);
#endif
        if (got < 0 && errno == EINTR)
            continue;
        return static_cast<long>(got);
    }
}

bool InputReady(int fd)
{
#if defined(_WIN32)
    (void)fd;
    return false;
#else
    pollfd p { fd, POLLIN, 0 };
    return poll(&p, 1, 0) > 0;
#endif
}

void EnlargePipe(int fd, std::size_t size)
{
#if defined(F_SETPIPE_SZ) && defined(F_GETPIPE_SZ)
    const int now = fcntl(fd, F_GETPIPE_SZ);
    if (now > 0 && static_cast<std::size_t>(now) < size)
        fcntl(fd, F_SETPIPE_SZ, static_cast<int>(size));
#else
    (void)fd;
    (void)size;
#endif
}

}  // namespace kelvaro
