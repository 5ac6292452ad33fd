#pragma once

#include <cstdint>

namespace kelvaro {

// The one project-wide variable: 1 after the system-information launcher
// failed. Only the maker window's "? &Sistema" puts it back to 0.
extern std::int16_t SysInfoFailed;

}  // namespace kelvaro
