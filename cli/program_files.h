#pragma once

// Where the command line finds what it ships with: the window program and
// the message catalogues, relative to its own binary so an installed tree
// can move, with the build tree's layout (both beside the binary) and the
// configured install paths as fallbacks.

#include <string>

namespace kelvaro {

// The directory of the running binary: /proc/self/exe where there is one,
// else argv[0] resolved against PATH.  Empty when neither tells.
std::string ExecutableDirectory(const char* argv0);

// The directory bindtextdomain is given: relativePath from the binary's
// directory (KELVARO_LOCALEDIR_FROM_BINDIR for the command line,
// KELVARO_LOCALEDIR_FROM_WINDOWDIR for the window program) when it exists.
std::string LocaleDirectory(const std::string& executableDirectory, const char* relativePath);

// The window program's path.
std::string WindowProgram(const std::string& executableDirectory);

}  // namespace kelvaro
