#pragma once

#include "runtime/native/filesystem.h"

#include <string>

namespace rt::native::win32 {

// The name of the normal file at this path (no directory, hidden or system
// file), or "" when there is none.
std::string FindNormalFile(const std::string& path);

// The file system of the running Windows system, through the ANSI calls.
FileSystem& Win32FileSystem();

}  // namespace rt::native::win32
