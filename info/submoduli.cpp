#include "info/submoduli.h"

#include "info/global.h"
#include "info/makershell.h"
#include "info/sysinfotries.h"
#include "runtime/filelookup.h"

#include <QString>

namespace kelvaro {

void LaunchSystemInfo()
{
    // Registry texts are ANSI in the system code page, which is what the
    // local 8-bit codec of QString stands for.
    const SysInfoPlatform platform{
        [](const std::string& path) { return !rt::Dir(QString::fromLocal8Bit(path)).isEmpty(); },
        [](const std::string& target) { MakerShellLaunch(QString::fromLocal8Bit(target)); },
    };
    LaunchSystemInfo(rt::DefaultRegistry(), platform, SysInfoFailed);
}

}  // namespace kelvaro
