#pragma once

// Starting a program by its native path, off Windows (there the shell call
// does it). Qt-free: a path in any byte encoding, or longer than the text
// forms of the program can carry, is handed to the system as it is.

#include "runtime/native/filesystem.h"

#include <string>

namespace rt::native {

// A normal file that may be run: on Windows any file that is no directory,
// elsewhere one this process has the right to execute.
bool IsProgramFile(const Path& path);

#if !defined(_WIN32)
// Runs the program with no arguments, detached: it is not this process's
// child and outlives it. No shell reads the path. True when it was started.
bool StartProgram(const Path& program);

// The same for the program called `name` in a directory held open: true
// when it is one that may be run.
bool IsProgramIn(Directory& dir, const std::string& name);
// Started from inside that directory, as "./name": no path to it is ever
// formed, so the directory may lie deeper than any path can name.
bool StartProgramIn(Directory& dir, const std::string& name);
#endif

}  // namespace rt::native
