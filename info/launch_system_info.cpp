#include "info/launch_system_info.h"

#include "info/sysinfo/launcher.h"
#include "runtime/filelookup.h"
#include "runtime/platform.h"

namespace kelvaro {

std::int16_t SysInfoFailed = 0;

void LaunchSystemInfo(const ShellLaunch& shellLaunch)
{
    // Registry texts are ANSI in the system code page, which is what the
    // local 8-bit codec of QString stands for.
    const SysInfoPlatform platform {
        [](const std::string& path) { return !rt::Dir(QString::fromLocal8Bit(path)).isEmpty(); },
        [&shellLaunch](const std::string& target) { shellLaunch(QString::fromLocal8Bit(target)); },
    };
    LaunchSystemInfo(rt::CurrentPlatform().Registry(), platform, SysInfoFailed);
}

}  // namespace kelvaro
