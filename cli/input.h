#pragma once

// Standard input a block at a time, for the one-thread and the threaded
// readers alike.

#include <cstddef>

namespace kelvaro {

// Reads up to size bytes of fd into data, again when a signal interrupts
// the read: how many were read, 0 at the end, or -1 with errno set.
long ReadInput(int fd, char* data, std::size_t size);

// Whether a read of fd would return at once (data, its end or an error)
// rather than wait.  Where that cannot be asked, false: the caller treats
// the input as waiting.
bool InputReady(int fd);

// Asks for a larger buffer when fd is a pipe (Linux): a fast writer then
// runs ahead further, and each read may take a whole chunk.  Nothing
// changes when the system refuses.
void EnlargePipe(int fd, std::size_t size);

}  // namespace kelvaro
