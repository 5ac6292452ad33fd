/*
 * Holds keys in a map indexed by root handle and a normalised lower-case path. Each key has its
 * values by lower-case name and a mask of refused rights. The setters create keys on demand. The
 * Reg functions mimic their Win32 namesakes: opening maps a fresh handle to the key, querying goes
 * through that handle, and closing erases it. Opens and closes are counted so tests can spot
 * handles left open.
 */
#include "support/memory_registry.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace fake {
namespace {

using namespace rt::native;

std::string lower(std::string s)
{
    // Each char goes through unsigned char, because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Windows accepts "A\B", "A\B\" and "\A\B" for the same key.
std::string keyPath(const std::string& subKey)
{
    std::string p = lower(subKey);
    // For example, "\\Software\\App\\" becomes "software\\app".
    while (!p.empty() && p.back() == '\\')
        p.pop_back();
    while (!p.empty() && p.front() == '\\')
        p.erase(p.begin());
    return p;
}

}  // namespace

MemoryRegistry::Key& MemoryRegistry::keyAt(HKey root, const std::string& subKey)
{
    // operator[] inserts an empty key when none exists, which is how AddKey and RefuseRights make
    // a key exist.
    return m_keys[{ root, keyPath(subKey) }];
}

void MemoryRegistry::SetValue(HKey root, const std::string& subKey, const std::string& valueName,
                              std::uint32_t type, std::vector<unsigned char> bytes)
{
    keyAt(root, subKey).values[lower(valueName)] = Value { type, std::move(bytes) };
}

void MemoryRegistry::SetString(HKey root, const std::string& subKey, const std::string& valueName,
                               const std::string& text)
{
    // "ab" is stored as three bytes, 'a', 'b', 0.
    std::vector<unsigned char> bytes(text.begin(), text.end());
    bytes.push_back(0);
    SetValue(root, subKey, valueName, RegSz, std::move(bytes));
}

void MemoryRegistry::SetDword(HKey root, const std::string& subKey, const std::string& valueName,
                              std::uint32_t value)
{
    std::vector<unsigned char> bytes(4);
    // Little-endian: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    SetValue(root, subKey, valueName, RegDword, std::move(bytes));
}

void MemoryRegistry::AddKey(HKey root, const std::string& subKey) { keyAt(root, subKey); }

void MemoryRegistry::RefuseRights(HKey root, const std::string& subKey, std::uint32_t rights)
{
    // Or-ing keeps the rights refused by earlier calls.
    keyAt(root, subKey).refused |= rights;
}

long MemoryRegistry::RegOpenKeyExA(HKey root, const char* subKey, std::uint32_t /*options*/,
                                   std::uint32_t samDesired, HKey* result)
{
    if (!result)
        return RegInvalidParameter;  // invalid parameter
    *result = 0;
    // A null subKey reads as the empty path, which exists only if a key was added with an empty or
    // all-backslash path.
    const auto it = m_keys.find({ root, keyPath(subKey ? subKey : "") });
    if (it == m_keys.end())
        return RegNotFound;
    // Sharing any single bit with refused denies the open, even if the other requested rights are
    // allowed.
    if (samDesired & it->second.refused)
        return RegAccessDenied;
    // Handles count up from 0x1000 and are never reused.
    const HKey h = m_nextHandle++;
    m_handles[h] = it->first;
    ++m_openCount;
    *result = h;
    return RegSuccess;
}

long MemoryRegistry::RegQueryValueExA(HKey key, const char* valueName, std::uint32_t* /*reserved*/,
                                      std::uint32_t* type, unsigned char* data, std::uint32_t* size)
{
    const auto h = m_handles.find(key);
    if (h == m_handles.end())
        return RegInvalidHandle;
    const Key& k = m_keys.at(h->second);
    const auto v = k.values.find(lower(valueName ? valueName : ""));
    if (v == k.values.end())
        return RegNotFound;
    const auto n = static_cast<std::uint32_t>(v->second.bytes.size());
    if (type)
        *type = v->second.type;
    if (data) {
        if (!size)
            return RegInvalidParameter;
        // A 5-byte value with *size 4 sets *size to 5 and returns RegMoreData, leaving data
        // untouched. With a null data pointer, only the size is reported.
        if (*size < n) {
            *size = n;
            return RegMoreData;
        }
        if (n > 0)  // a zero-length value leaves the buffer as it was
            std::memcpy(data, v->second.bytes.data(), n);
    }
    if (size)
        *size = n;
    return RegSuccess;
}

long MemoryRegistry::RegCloseKey(HKey key)
{
    // Closing an unknown or already closed handle fails and is not counted.
    if (m_handles.erase(key) == 0)
        return RegInvalidHandle;
    ++m_closeCount;
    return RegSuccess;
}

}  // namespace fake
