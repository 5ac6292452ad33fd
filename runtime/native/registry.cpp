#include "runtime/native/registry.h"

#if defined(_WIN32)
#include "runtime/native/win32/registry_win32.h"
#else
#include "runtime/native/posix/registry_posix.h"
#endif

namespace rt::native {

Registry& SystemRegistry()
{
#if defined(_WIN32)
    return win32::AdvapiRegistry();
#else
    return posix::SystemEmptyRegistry();
#endif
}

}  // namespace rt::native
