#pragma once

#include <string>
#include <vector>

namespace rt::native::posix {

// The full path of the first of `names` that some directory of
// `searchPath` (a PATH value, directories separated by ':') holds as an
// executable normal file; the empty text when there is none. The names are
// tried in their order, each through the whole search path, so the first
// name wins over a later one found earlier on the path. Empty and relative
// entries are skipped: a program found there would depend on the current
// directory.
std::string FindProgram(const std::vector<std::string>& names, const std::string& searchPath);

}  // namespace rt::native::posix
