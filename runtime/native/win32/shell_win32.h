#pragma once

#include <cstdint>

namespace rt::native::win32 {

// ShellExecuteA(owner, NULL, target, NULL, "c:\", SW_SHOWNORMAL). The result
// (greater than 32 on success) is returned for tests; the program ignores it.
std::intptr_t ShellOpen(std::uintptr_t owner, const char* target);

}  // namespace rt::native::win32
