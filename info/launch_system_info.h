#pragma once

#include "info/sysinfo/launcher.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace kelvaro {

// The one project-wide variable: 1 after the system-information launcher
// failed. Only the maker window's "? &Sistema" puts it back to 0.
extern std::int16_t SysInfoFailed;

// How the caller opens a target: the shell launch of the window that owns it.
using ShellLaunch = std::function<void(const QString& target)>;

// Starts the system-information program through the shell launch it is
// given, or stores 1 in SysInfoFailed. Shows nothing. The registry way reads
// the platform's registry (runtime/platform.h) and looks try 2's file up on
// its drive; the search-path way looks on the platform's program search
// path as it is at the call.
void LaunchSystemInfo(const ShellLaunch& shellLaunch, SysInfoWay way = SystemSysInfoWay);

}  // namespace kelvaro
