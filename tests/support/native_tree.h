#pragma once

// Trees the search tests and benchmarks build on the real file system, in
// native bytes and one name at a time: chains deeper than a path can name,
// names that hold a backslash or bytes that are not text. Qt-free.

#include <string>

namespace fake {

// `depth` nested directories each called `name` below dir, made relative to
// the one above so the chain may pass PATH_MAX; `file`, when not empty, is a
// file made at the bottom (mode 0755) holding `contents`. True when all of
// it was made.
bool MakeChain(const std::string& dir, const std::string& name, int depth,
               const std::string& file = {}, const std::string& contents = {});

// Removes dir and everything below it, however deep; links are removed,
// never followed. True when nothing is left.
bool RemoveTree(const std::string& dir);

}  // namespace fake
