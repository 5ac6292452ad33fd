#pragma once

// The registry as the launcher sees it: the three advapi32 calls it makes,
// with their result codes, types, bytes and in/out sizes. Qt-free on purpose,
// so the Windows side and its Wine test build without Qt.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rt {

using HKey = std::uintptr_t;
inline constexpr HKey HKeyLocalMachine = 0x80000002;

inline constexpr long RegSuccess = 0;
inline constexpr long RegNotFound = 2;
inline constexpr long RegAccessDenied = 5;
inline constexpr long RegInvalidHandle = 6;
inline constexpr long RegMoreData = 234;

inline constexpr std::uint32_t RegSz = 1;
inline constexpr std::uint32_t RegExpandSz = 2;
inline constexpr std::uint32_t RegBinary = 3;
inline constexpr std::uint32_t RegDword = 4;

// Opening for reading only: a standard user has no write rights on
// HKEY_LOCAL_MACHINE, and reading is all the program does there.
inline constexpr std::uint32_t KeyRead = 0x20019;

class Registry {
public:
    virtual ~Registry() = default;
    virtual long RegOpenKeyExA(HKey root, const char* subKey, std::uint32_t options, std::uint32_t samDesired, HKey* result) = 0;
    virtual long RegQueryValueExA(HKey key, const char* valueName, std::uint32_t* reserved, std::uint32_t* type, unsigned char* data, std::uint32_t* size) = 0;
    virtual long RegCloseKey(HKey key) = 0;
};

// advapi32 on Windows; elsewhere an empty in-memory registry, so both of the
// launcher's tries fail there as they would on a machine without the values.
Registry& DefaultRegistry();
// For tests; nullptr restores the default.
void SetDefaultRegistry(Registry* r);

// A registry held in memory. Key paths compare without regard to case, as
// Windows does. It keeps every value's bytes as given, whatever the type or
// length, and it can refuse access rights per key.
class MemoryRegistry : public Registry {
public:
    void SetValue(HKey root, const std::string& subKey, const std::string& valueName, std::uint32_t type, std::vector<unsigned char> bytes);
    // A REG_SZ with its final zero, as RegSetValueExA stores it.
    void SetString(HKey root, const std::string& subKey, const std::string& valueName, const std::string& text);
    void SetDword(HKey root, const std::string& subKey, const std::string& valueName, std::uint32_t value);
    // A key without values.
    void AddKey(HKey root, const std::string& subKey);
    // Opening the key with any of these rights fails with access denied.
    void RefuseRights(HKey root, const std::string& subKey, std::uint32_t rights);

    int OpenCount() const { return openCount_; }
    int CloseCount() const { return closeCount_; }
    // Keys opened and not yet closed.
    int OpenHandles() const { return static_cast<int>(handles_.size()); }

    long RegOpenKeyExA(HKey root, const char* subKey, std::uint32_t options, std::uint32_t samDesired, HKey* result) override;
    long RegQueryValueExA(HKey key, const char* valueName, std::uint32_t* reserved, std::uint32_t* type, unsigned char* data, std::uint32_t* size) override;
    long RegCloseKey(HKey key) override;

private:
    struct Value {
        std::uint32_t type = 0;
        std::vector<unsigned char> bytes;
    };
    struct Key {
        std::uint32_t refused = 0;
        std::map<std::string, Value> values;  // by lower-case name
    };
    using KeyId = std::pair<HKey, std::string>;  // root, lower-case path

    Key& keyAt(HKey root, const std::string& subKey);

    std::map<KeyId, Key> keys_;
    std::map<HKey, KeyId> handles_;
    HKey nextHandle_ = 0x1000;
    int openCount_ = 0;
    int closeCount_ = 0;
};

}  // namespace rt
