#pragma once

// The registry reader of the system-information launcher. Qt-free, so the
// Windows test program builds it together with the advapi32 layer.

#include "runtime/native/registry.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kelvaro {

inline constexpr std::uint32_t RegistryBufferSize = 1024;

// A value the reader cannot decode: one with no data at all, or a REG_DWORD
// wider than 32 bits. The launcher treats it as its failure; no further try.
class RegistryValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one value into a 1024-byte buffer. True: read; REG_SZ gives its text,
// REG_DWORD its decimal value, any other type leaves result as it was.
// False: key or value missing, rights refused or data over 1024 bytes; result
// is then "". Throws RegistryValueError as above. Every key it opens is
// closed on every way out.
bool ReadRegistryValue(rt::native::Registry& registry, rt::native::HKey root,
                       const std::string& subKey, const std::string& valueName,
                       std::string& result);

}  // namespace kelvaro
