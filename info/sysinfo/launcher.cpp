#include "info/sysinfo/launcher.h"

#include "info/sysinfo/registry_reader.h"
#include "info/sysinfo/search_path.h"

namespace kelvaro {

const std::vector<std::string>& DesktopSysInfoPrograms()
{
    static const std::vector<std::string> programs = { "kinfocenter", "hardinfo2", "hardinfo" };
    return programs;
}

void LaunchSystemInfo(rt::native::Registry& registry, const SysInfoPlatform& platform,
                      std::int16_t& failed)
{
    try {
        std::string target;
        if (!ReadRegistryValue(registry, rt::native::HKeyLocalMachine, SysInfoKey1, SysInfoValue1,
                               target)) {
            std::string directory;
            if (!ReadRegistryValue(registry, rt::native::HKeyLocalMachine, SysInfoKey2,
                                   SysInfoValue2, directory)) {
                failed = 1;
                return;
            }
            // The backslash is always added, even after one that ends the directory.
            target = directory + "\\" + SysInfoFile;
            if (!platform.fileExists(target)) {
                failed = 1;
                return;
            }
        }
        platform.shellLaunch(target);
    } catch (...) {
        failed = 1;
    }
}

void LaunchSystemInfoOnPath(const std::string& searchPath, const SysInfoPlatform& platform,
                            std::int16_t& failed)
{
    try {
        const std::string program =
            FindProgram(DesktopSysInfoPrograms(), searchPath, platform.isProgram);
        if (program.empty()) {
            failed = 1;
            return;
        }
        platform.shellLaunch(program);
    } catch (...) {
        failed = 1;
    }
}

}  // namespace kelvaro
