#pragma once

// The registry off Windows. It holds one value, the one Windows keeps for
// its system-information program: "PATH" under SysInfoKey of
// HKEY_LOCAL_MACHINE, here the full path of a Linux system-information
// program found when the key is opened. Without such a program the key is
// absent and the registry answers as one without keys.

#include "runtime/native/registry.h"

#include <functional>
#include <map>
#include <string>

namespace rt::native::posix {

inline constexpr char SysInfoKey[] = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
inline constexpr char SysInfoValue[] = "PATH";

// The system-information programs of Linux desktops, the preferred first.
inline constexpr const char* SysInfoPrograms[] = { "kinfocenter", "hardinfo2", "hardinfo" };

class SysInfoRegistry final : public Registry {
public:
    // `find` gives the program's full path, or the empty text for none.
    explicit SysInfoRegistry(std::function<std::string()> find);

    long RegOpenKeyExA(HKey root, const char* subKey, std::uint32_t options,
                       std::uint32_t samDesired, HKey* result) override;
    long RegQueryValueExA(HKey key, const char* valueName, std::uint32_t* reserved,
                          std::uint32_t* type, unsigned char* data, std::uint32_t* size) override;
    long RegCloseKey(HKey key) override;

private:
    std::function<std::string()> m_find;
    std::map<HKey, std::string> m_open;  // each open key and the path it found
    HKey m_next = 1;
};

// The registry the program uses off Windows: the programs above, looked for
// on the PATH of the moment.
Registry& SystemSysInfoRegistry();

}  // namespace rt::native::posix
