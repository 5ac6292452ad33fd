/*
 * Passes a shell launch straight to ShellExecuteA, carrying the owner window handle as an integer
 * so the header needs no windows.h.
 */
#include "runtime/native/win32/shell_win32.h"

#include <windows.h>
// shellapi.h needs the types windows.h declares.
#include <shellapi.h>

namespace rt::native::win32 {

std::intptr_t ShellOpen(std::uintptr_t owner, const char* target)
{
    const HINSTANCE rc = ::ShellExecuteA(reinterpret_cast<HWND>(owner), nullptr, target, nullptr,
                                         "c:\\", SW_SHOWNORMAL);
    return reinterpret_cast<std::intptr_t>(rc);
}

}  // namespace rt::native::win32
