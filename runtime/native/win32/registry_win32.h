#pragma once

#include "runtime/native/registry.h"

namespace rt::native::win32 {

// The registry of the running Windows system, through advapi32.
Registry& AdvapiRegistry();

}  // namespace rt::native::win32
