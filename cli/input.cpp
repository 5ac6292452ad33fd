#include "cli/input.h"

#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#else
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

}  // namespace kelvaro
