#pragma once

#include "runtime/registry.h"

namespace rt::win32 {

// The registry of the running Windows system, through advapi32.
Registry& AdvapiRegistry();

}  // namespace rt::win32
