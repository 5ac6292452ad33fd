#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvaro {

// The list of entries as the factor list shows them: one entry per distinct
// prime, "p" or "p^k", always in plain decimal digits.
class FactorList {
public:
    void Reset();  // clears entries, LastFactor = 0, FactorExponent = 0
    // A repeat of the last prime rewrites its entry as "p^k"; true when p
    // merged into the last entry that way instead of opening a new one.
    bool AddFactor(std::uint64_t p);
    const std::vector<std::string>& Entries() const { return m_entries; }
    std::string Joined() const;  // entries joined by "*" (empty list gives "")

    std::uint64_t LastFactor = 0;
    std::int32_t FactorExponent = 0;

private:
    std::vector<std::string> m_entries;
};

// Reset, then every factor of n through AddFactor.
FactorList FactorEntries(std::uint64_t n);

}  // namespace kelvaro
