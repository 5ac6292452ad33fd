#pragma once

// Whether this build has threads: MinGW's win32 thread model has no
// std::thread or std::mutex, and that build runs one thread.

#include <cstddef>

#if defined(__MINGW32__) && !defined(_GLIBCXX_HAS_GTHREADS)
#define KELVARO_NO_THREADS 1
#endif
