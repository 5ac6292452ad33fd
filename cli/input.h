#pragma once

// Standard input a block at a time, for the one-thread and the threaded
// readers alike.

#include <cstddef>

namespace kelvaro {

// Reads up to size bytes of fd into data, again when a signal interrupts
// the read: how many were read, 0 at the end, or -1 with errno set.
long ReadInput(int fd, char* data, std::size_t size);

}  // namespace kelvaro
