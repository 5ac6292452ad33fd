#pragma once

// The registry as the launcher sees it: the three advapi32 calls it makes,
// with their result codes, types, bytes and in/out sizes. Qt-free, so the
// Windows side and its Wine test build without Qt.

#include <cstdint>

namespace rt::native {

using HKey = std::uintptr_t;
inline constexpr HKey HKeyLocalMachine = 0x80000002;

inline constexpr long RegSuccess = 0;
inline constexpr long RegNotFound = 2;
inline constexpr long RegAccessDenied = 5;
inline constexpr long RegInvalidHandle = 6;
inline constexpr long RegInvalidParameter = 87;
inline constexpr long RegMoreData = 234;

inline constexpr std::uint32_t RegSz = 1;
inline constexpr std::uint32_t RegDword = 4;

// Opening for reading only: a standard user has no write rights on
// HKEY_LOCAL_MACHINE, and reading is all the program does there.
inline constexpr std::uint32_t KeyRead = 0x20019;

class Registry {
public:
    virtual ~Registry() = default;
    virtual long RegOpenKeyExA(HKey root, const char* subKey, std::uint32_t options,
                               std::uint32_t samDesired, HKey* result) = 0;
    virtual long RegQueryValueExA(HKey key, const char* valueName, std::uint32_t* reserved,
                                  std::uint32_t* type, unsigned char* data,
                                  std::uint32_t* size) = 0;
    virtual long RegCloseKey(HKey key) = 0;
};

// advapi32 on Windows; elsewhere a registry without keys, whose every open
// fails as for a key that does not exist.
Registry& SystemRegistry();

}  // namespace rt::native
