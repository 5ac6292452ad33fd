#pragma once

#include <string>

namespace rt::win32 {

// The name of the normal file at this path (no directory, hidden or system
// file), or "" when there is none.
std::string FindNormalFile(const std::string& path);

}  // namespace rt::win32
