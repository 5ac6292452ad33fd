#pragma once

// The registry off Windows: there is none, so no key can be opened and
// every read fails as on a Windows registry without the key.

#include "runtime/native/registry.h"

namespace rt::native::posix {

class EmptyRegistry final : public Registry {
public:
    long RegOpenKeyExA(HKey root, const char* subKey, std::uint32_t options,
                       std::uint32_t samDesired, HKey* result) override;
    long RegQueryValueExA(HKey key, const char* valueName, std::uint32_t* reserved,
                          std::uint32_t* type, unsigned char* data, std::uint32_t* size) override;
    long RegCloseKey(HKey key) override;
};

Registry& SystemEmptyRegistry();

}  // namespace rt::native::posix
