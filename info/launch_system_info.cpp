#include "info/launch_system_info.h"

#include "runtime/filelookup.h"
#include "runtime/native/program.h"
#include "runtime/platform.h"

namespace kelvaro {

std::int16_t SysInfoFailed = 0;

void LaunchSystemInfo(const ShellLaunch& shellLaunch, SysInfoWay way)
{
    // Registry texts are ANSI in the system code page, which is what the
    // local 8-bit codec of QString stands for.
    const SysInfoPlatform platform {
        .fileExists =
            [](const std::string& path) {
                return !rt::Dir(QString::fromLocal8Bit(path)).isEmpty();
            },
        .shellLaunch =
            [&shellLaunch](const std::string& target) {
                shellLaunch(QString::fromLocal8Bit(target));
            },
        .isProgram = [](const std::string& path) { return rt::native::IsProgramFile(path); },
    };
    if (way == SysInfoWay::Registry)
        LaunchSystemInfo(rt::CurrentPlatform().Registry(), platform, SysInfoFailed);
    else
        LaunchSystemInfoOnPath(rt::CurrentPlatform().ProgramSearchPath(), platform, SysInfoFailed);
}

}  // namespace kelvaro
