#pragma once

// The system-information launcher without Qt: the two registry tries, the
// look-up of try 2's file and the launch, over platform pieces passed in.
// The program wires it to the forms runtime (info/launch_system_info.h);
// the Windows test program wires it to the Win32 calls.

#include "runtime/native/registry.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kelvaro {

inline constexpr char SysInfoFile[] = "MSINFO32.EXE";
inline constexpr char SysInfoKey1[] = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
inline constexpr char SysInfoValue1[] = "PATH";
inline constexpr char SysInfoKey2[] = "SOFTWARE\\Microsoft\\Shared Tools Location";
inline constexpr char SysInfoValue2[] = "MSINFO";

struct SysInfoPlatform {
    // Dir for normal files: true when one exists at the path.
    std::function<bool(const std::string& path)> fileExists;
    // The shell launch; its outcome is never looked at.
    std::function<void(const std::string& target)> shellLaunch;
};

// Try 1's value is started as read; try 2's directory gets "\" and
// "MSINFO32.EXE" appended and must hold that file. Every failure, and any
// error raised on the way (reader, look-up, launch), stores 1 in failed and
// ends the launcher; it never stores anything else.
void LaunchSystemInfo(rt::native::Registry& registry, const SysInfoPlatform& platform,
                      std::int16_t& failed);

}  // namespace kelvaro
