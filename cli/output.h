#pragma once

// Standard output as coreutils' close_stdout treats it: every write is
// checked, and the first failure is kept so the program can say so and stop.
// Lines gather in one buffer and leave in large writes.

#include <string>
#include <string_view>

namespace kelvaro {

class Output {
public:
    explicit Output(int fd);
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // The buffer to append lines to; Commit() writes it out once it is large.
    std::string& Buffer() { return m_buffer; }
    void Commit()
    {
        if (m_buffer.size() >= kWriteSize)
            Flush();
    }
    // Writes out everything held.  False once any write has failed.
    bool Flush();
    // Writes out what is held, then text, without copying a large text
    // into the buffer.  False once any write has failed.
    bool Write(std::string_view text);
    // Flushes and closes the descriptor; a failure to close is a write
    // error too, unless nothing was ever written to a descriptor that was
    // not open.
    bool Close();

    bool Failed() const { return m_error != 0; }
    int Error() const { return m_error; }

    static constexpr std::size_t kWriteSize = std::size_t(1) << 16;

private:
    int m_fd;
    int m_error = 0;
    bool m_wrote = false;
    std::string m_buffer;
};

// Writes all of text to fd, retrying after signals and partial writes; the
// error number of a failure, or 0.
int WriteAll(int fd, std::string_view text);

}  // namespace kelvaro
