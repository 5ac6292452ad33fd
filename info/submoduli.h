#pragma once

#include "info/registryvalue.h"  // ReadRegistryValue over rt::DefaultRegistry()

namespace kelvaro {

// Starts the system-information program named by the registry through the
// maker window's shell launch, or stores 1 in SysInfoFailed. Shows nothing.
void LaunchSystemInfo();

}  // namespace kelvaro
