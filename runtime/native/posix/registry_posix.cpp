#include "runtime/native/posix/registry_posix.h"

#include "runtime/native/posix/program_path.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace rt::native::posix {
namespace {

// Registry names compare without case; "A\B", "\A\B" and "A\B\" name one key.
std::string keyName(const char* text)
{
    std::string name = text ? text : "";
    while (!name.empty() && name.back() == '\\')
        name.pop_back();
    while (!name.empty() && name.front() == '\\')
        name.erase(name.begin());
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

}  // namespace

SysInfoRegistry::SysInfoRegistry(std::function<std::string()> find)
    : m_find(std::move(find))
{
}

long SysInfoRegistry::RegOpenKeyExA(HKey root, const char* subKey, std::uint32_t, std::uint32_t,
                                    HKey* result)
{
    if (!result)
        return RegInvalidParameter;
    *result = 0;
    if (root != HKeyLocalMachine || keyName(subKey) != keyName(SysInfoKey))
        return RegNotFound;
    std::string path = m_find();
    if (path.empty())
        return RegNotFound;
    const HKey key = m_next++;
    m_open.emplace(key, std::move(path));
    *result = key;
    return RegSuccess;
}

// As advapi32 does: the size counts the final zero; no buffer asks for the
// size only; a buffer too small gets nothing and learns the size needed.
long SysInfoRegistry::RegQueryValueExA(HKey key, const char* valueName, std::uint32_t* reserved,
                                       std::uint32_t* type, unsigned char* data,
                                       std::uint32_t* size)
{
    const auto it = m_open.find(key);
    if (it == m_open.end())
        return RegInvalidHandle;
    if (reserved || (data && !size))
        return RegInvalidParameter;
    if (keyName(valueName) != keyName(SysInfoValue))
        return RegNotFound;
    const std::string& path = it->second;
    const auto needed = static_cast<std::uint32_t>(path.size() + 1);
    if (type)
        *type = RegSz;
    if (!size)
        return RegSuccess;
    if (data && *size < needed) {
        *size = needed;
        return RegMoreData;
    }
    if (data)
        std::memcpy(data, path.c_str(), needed);
    *size = needed;
    return RegSuccess;
}

long SysInfoRegistry::RegCloseKey(HKey key)
{
    return m_open.erase(key) ? RegSuccess : RegInvalidHandle;
}

Registry& SystemSysInfoRegistry()
{
    static SysInfoRegistry registry([] {
        const char* path = std::getenv("PATH");
        return FindProgram(
            std::vector<std::string>(std::begin(SysInfoPrograms), std::end(SysInfoPrograms)),
            path ? path : "");
    });
    return registry;
}

}  // namespace rt::native::posix
