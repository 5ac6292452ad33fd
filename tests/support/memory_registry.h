#pragma once

// A registry held in memory, for the tests of the registry reader and the
// launcher. Key paths compare without regard to case, as Windows does. It
// keeps every value's bytes as given, whatever the type or length, and it
// can refuse access rights per key. Qt-free, like the reader.

#include "runtime/native/registry.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fake {

using rt::native::HKey;

class MemoryRegistry : public rt::native::Registry {
public:
    void SetValue(HKey root, const std::string& subKey, const std::string& valueName,
                  std::uint32_t type, std::vector<unsigned char> bytes);
    // A REG_SZ with its final zero, as RegSetValueExA stores it.
    void SetString(HKey root, const std::string& subKey, const std::string& valueName,
                   const std::string& text);
    void SetDword(HKey root, const std::string& subKey, const std::string& valueName,
                  std::uint32_t value);
    // A key without values.
    void AddKey(HKey root, const std::string& subKey);
    // Opening the key with any of these rights fails with access denied.
    void RefuseRights(HKey root, const std::string& subKey, std::uint32_t rights);

    int OpenCount() const { return m_openCount; }
    int CloseCount() const { return m_closeCount; }
    // Keys opened and not yet closed.
    int OpenHandles() const { return static_cast<int>(m_handles.size()); }

    long RegOpenKeyExA(HKey root, const char* subKey, std::uint32_t options,
                       std::uint32_t samDesired, HKey* result) override;
    long RegQueryValueExA(HKey key, const char* valueName, std::uint32_t* reserved,
                          std::uint32_t* type, unsigned char* data, std::uint32_t* size) override;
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

    std::map<KeyId, Key> m_keys;
    std::map<HKey, KeyId> m_handles;
    HKey m_nextHandle = 0x1000;
    int m_openCount = 0;
    int m_closeCount = 0;
};

}  // namespace fake
