#include "cli/output.h"

#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kelvaro {

int WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
#if defined(_WIN32)
        const int done = _write(fd, text.data(), static_cast<unsigned>(text.size()));
#else
        const ssize_t done = write(fd, text.data(), text.size());
#endif
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (done == 0)
            return EIO;
        text.remove_prefix(static_cast<std::size_t>(done));
    }
    return 0;
}

Output::Output(int fd)
    : m_fd(fd)
{
    m_buffer.reserve(kWriteSize + 1024);
}

bool Output::Flush()
{
    if (m_error != 0) {
        m_buffer.clear();
        return false;
    }
    if (!m_buffer.empty()) {
        m_wrote = true;
        m_error = WriteAll(m_fd, m_buffer);
        m_buffer.clear();
    }
    return m_error == 0;
}

bool Output::Write(std::string_view text)
{
    if (!Flush())
        return false;
    if (!text.empty()) {
        m_wrote = true;
        m_error = WriteAll(m_fd, text);
    }
    return m_error == 0;
}

bool Output::Close()
{
    if (!Flush())
        return false;
#if defined(_WIN32)
    const int closed = _close(m_fd);
#else
    const int closed = close(m_fd);
#endif
    if (closed != 0 && (m_wrote || errno != EBADF) && errno != EINTR)
        m_error = errno;
    return m_error == 0;
}

}  // namespace kelvaro
