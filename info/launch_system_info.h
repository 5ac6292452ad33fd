#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace kelvaro {

// The one project-wide variable: 1 after the system-information launcher
// failed. Only the maker window's "? &Sistema" puts it back to 0.
extern std::int16_t SysInfoFailed;

// How the caller opens a target: the shell launch of the window that owns it.
using ShellLaunch = std::function<void(const QString& target)>;

// Starts the system-information program named by the registry through the
// shell launch it is given, or stores 1 in SysInfoFailed. Shows nothing.
// The registry and the file look-up are the platform's (runtime/platform.h).
void LaunchSystemInfo(const ShellLaunch& shellLaunch);

}  // namespace kelvaro
