#include "runtime/native/posix/registry_posix.h"

namespace rt::native::posix {

long EmptyRegistry::RegOpenKeyExA(HKey, const char*, std::uint32_t, std::uint32_t, HKey* result)
{
    if (!result)
        return RegInvalidParameter;
    *result = 0;
    return RegNotFound;
}

// No key was ever opened, so every handle is one that was not.
long EmptyRegistry::RegQueryValueExA(HKey, const char*, std::uint32_t*, std::uint32_t*,
                                     unsigned char*, std::uint32_t*)
{
    return RegInvalidHandle;
}

long EmptyRegistry::RegCloseKey(HKey) { return RegInvalidHandle; }

Registry& SystemEmptyRegistry()
{
    static EmptyRegistry registry;
    return registry;
}

}  // namespace rt::native::posix
