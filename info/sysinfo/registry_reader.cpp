#include "info/sysinfo/registry_reader.h"

#include <vector>

namespace kelvaro {
namespace {

// Closes the key on every way out, the throwing one included.
class OpenKey {
public:
    explicit OpenKey(rt::native::Registry& registry)
        : m_registry(registry)
    {
    }
    ~OpenKey()
    {
        if (key != 0)
            m_registry.RegCloseKey(key);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    rt::native::HKey key = 0;

private:
    rt::native::Registry& m_registry;
};

// The bytes of a REG_DWORD, least significant first. A final zero byte has
// already been cut off as for a text, which leaves the value unchanged.
std::string dwordText(const std::string& bytes)
{
    if (bytes.size() > 4)
        throw RegistryValueError("REG_DWORD wider than 32 bits");
    std::uint32_t value = 0;
    for (auto it = bytes.rbegin(); it != bytes.rend(); ++it)
        value = (value << 8) | static_cast<unsigned char>(*it);
    return std::to_string(value);
}

}  // namespace

bool ReadRegistryValue(rt::native::Registry& registry, rt::native::HKey root,
                       const std::string& subKey, const std::string& valueName, std::string& result)
{
    OpenKey open(registry);
    rt::native::HKey key = 0;
    if (registry.RegOpenKeyExA(root, subKey.c_str(), 0, rt::native::KeyRead, &key) !=
        rt::native::RegSuccess) {
        result.clear();
        return false;
    }
    open.key = key;

    std::vector<unsigned char> buffer(RegistryBufferSize, 0);
    std::uint32_t size = RegistryBufferSize;
    std::uint32_t type = 0;
    if (registry.RegQueryValueExA(key, valueName.c_str(), nullptr, &type, buffer.data(), &size) !=
        rt::native::RegSuccess) {
        result.clear();
        return false;
    }
    // The text ends at the size returned, less a final zero. A value with no
    // data has no last character to look at: that is the launcher's error.
    if (size == 0)
        throw RegistryValueError("registry value without data");
    if (size > RegistryBufferSize)
        throw RegistryValueError("registry reported more data than its buffer holds");
    const std::size_t n = buffer[size - 1] == 0 ? size - 1 : size;
    const std::string text(reinterpret_cast<const char*>(buffer.data()), n);

    if (type == rt::native::RegSz)
        result = text;
    else if (type == rt::native::RegDword)
        result = dwordText(text);
    return true;
}

}  // namespace kelvaro
