#include "runtime/native/registry.h"

#if defined(_WIN32)
#include "runtime/native/win32/registry_win32.h"
#endif

namespace rt::native {

#if !defined(_WIN32)
namespace {

class EmptyRegistry final : public Registry {
public:
    long RegOpenKeyExA(HKey, const char*, std::uint32_t, std::uint32_t, HKey* result) override
    {
        if (result)
            *result = 0;
        return RegNotFound;
    }
    long RegQueryValueExA(HKey, const char*, std::uint32_t*, std::uint32_t*, unsigned char*, std::uint32_t*) override
    {
        return RegInvalidHandle;
    }
    long RegCloseKey(HKey) override { return RegInvalidHandle; }
};

}  // namespace
#endif

Registry& SystemRegistry()
{
#if defined(_WIN32)
    return win32::AdvapiRegistry();
#else
    static EmptyRegistry empty;
    return empty;
#endif
}

}  // namespace rt::native
