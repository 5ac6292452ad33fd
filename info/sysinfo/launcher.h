#pragma once

// The system-information launcher without Qt: which program the system keeps
// for system information and how it is found, over platform pieces passed
// in. Windows names it in the registry, tried in two places; a Linux desktop
// has one of a few programs on its search path. Either way a failure is only
// recorded, and the maker window then searches the directory tree.
// The program wires it to the forms runtime (info/launch_system_info.h);
// the Windows test program wires it to the Win32 calls.

#include "runtime/native/registry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvaro {

inline constexpr char SysInfoFile[] = "MSINFO32.EXE";
inline constexpr char SysInfoKey1[] = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
inline constexpr char SysInfoValue1[] = "PATH";
inline constexpr char SysInfoKey2[] = "SOFTWARE\\Microsoft\\Shared Tools Location";
inline constexpr char SysInfoValue2[] = "MSINFO";

// The system-information programs of Linux desktops, the preferred first.
const std::vector<std::string>& DesktopSysInfoPrograms();

enum class SysInfoWay {
    Registry,    // Windows: the two registry tries
    SearchPath,  // elsewhere: the desktop programs on the search path
};

// The way of the system the program is built for.
inline constexpr SysInfoWay SystemSysInfoWay =
#if defined(_WIN32)
    SysInfoWay::Registry;
#else
    SysInfoWay::SearchPath;
#endif

struct SysInfoPlatform {
    // Dir for normal files: true when one exists at the path.
    std::function<bool(const std::string& path)> fileExists;
    // The shell launch; its outcome is never looked at.
    std::function<void(const std::string& target)> shellLaunch;
    // A file at a full path that may be run as a program (the search-path way).
    std::function<bool(const std::string& path)> isProgram;
};

// The registry way. Try 1's value is started as read; try 2's directory gets
// "\" and "MSINFO32.EXE" appended and must hold that file. Every failure, and
// any error raised on the way (reader, look-up, launch), stores 1 in failed
// and ends the launcher; it never stores anything else.
void LaunchSystemInfo(rt::native::Registry& registry, const SysInfoPlatform& platform,
                      std::int16_t& failed);

// The search-path way: the first desktop program found on `searchPath` (a
// PATH value) is started by its full path. None found, or an error on the
// way, stores 1 in failed, as above.
void LaunchSystemInfoOnPath(const std::string& searchPath, const SysInfoPlatform& platform,
                            std::int16_t& failed);

}  // namespace kelvaro
