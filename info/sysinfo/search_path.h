#pragma once

// A program looked for on a search path, as a POSIX shell looks for a
// command. Qt-free, and free of system calls: what counts as a program is
// asked of the caller.

#include <functional>
#include <string>
#include <vector>

namespace kelvaro {

// The full path of the first of `names` that some directory of `searchPath`
// (a PATH value, directories separated by ':') holds as a program, by
// `isProgram`; the empty text when there is none. The names are tried in
// their order, each through the whole search path, so the first name wins
// over a later one found earlier on the path. Empty and relative entries are
// skipped: a program found there would depend on the current directory.
std::string FindProgram(const std::vector<std::string>& names, const std::string& searchPath,
                        const std::function<bool(const std::string& path)>& isProgram);

}  // namespace kelvaro
