/*
 * Adapts the portable registry interface to the real advapi32 calls. It converts HKey and the
 * uint32 pointers to the Windows HKEY and DWORD types and passes each result code back unchanged.
 * AdvapiRegistry hands out one shared instance that lasts until the program ends.
 */
#include "runtime/native/win32/registry_win32.h"

#include <windows.h>

namespace rt::native::win32 {
namespace {

class AdvapiRegistryImpl final : public Registry {
public:
    long RegOpenKeyExA(HKey root, const char* subKey, std::uint32_t options,
                       std::uint32_t samDesired, HKey* result) override
    {
        HKEY opened = nullptr;
        const LONG rc =
            ::RegOpenKeyExA(reinterpret_cast<HKEY>(root), subKey, options, samDesired, &opened);
        // On failure the out handle is written as 0, so a caller never holds a stale or
        // uninitialised handle.
        if (result)
            *result = rc == ERROR_SUCCESS ? reinterpret_cast<HKey>(opened) : 0;
        return rc;
    }

    long RegQueryValueExA(HKey key, const char* valueName, std::uint32_t* reserved,
                          std::uint32_t* type, unsigned char* data, std::uint32_t* size) override
    {
        // DWORD is 32 bits on both Win32 ABIs; the casts only change the spelling.
        static_assert(sizeof(DWORD) == sizeof(std::uint32_t));
        return ::RegQueryValueExA(
            reinterpret_cast<HKEY>(key), valueName, reinterpret_cast<LPDWORD>(reserved),
            reinterpret_cast<LPDWORD>(type), data, reinterpret_cast<LPDWORD>(size));
    }

    long RegCloseKey(HKey key) override { return ::RegCloseKey(reinterpret_cast<HKEY>(key)); }
};

}  // namespace

Registry& AdvapiRegistry()
{
    // Built on the first call; every later call returns this same object.
    static AdvapiRegistryImpl registry;
    return registry;
}

}  // namespace rt::native::win32
