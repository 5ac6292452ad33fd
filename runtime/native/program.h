#pragma once

// Starting a program by its native path, off Windows (there the shell call
// does it). Qt-free: a path in any byte encoding, or longer than the text
// forms of the program can carry, is handed to the system as it is.

#include "runtime/native/filesystem.h"

namespace rt::native {

#if !defined(_WIN32)
// Runs the program with no arguments, detached: it is not this process's
// child and outlives it. No shell reads the path. True when it was started.
bool StartProgram(const Path& program);
#endif

}  // namespace rt::native
