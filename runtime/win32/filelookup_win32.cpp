#include "runtime/win32/filelookup_win32.h"

#include <windows.h>

namespace rt::win32 {

std::string FindNormalFile(const std::string& path)
{
    if (path.empty())
        return {};
    WIN32_FIND_DATAA found;
    const HANDLE h = ::FindFirstFileA(path.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    constexpr DWORD notNormal = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    std::string name;
    do {
        if ((found.dwFileAttributes & notNormal) == 0) {
            name = found.cFileName;
            break;
        }
    } while (::FindNextFileA(h, &found));
    ::FindClose(h);
    return name;
}

}  // namespace rt::win32
