#include "factor/factorlist.h"

#include "factor/factorise.h"

#include <charconv>

namespace kelvaro {

namespace {

void appendDecimal(std::string& out, std::uint64_t value)
{
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
}

}  // namespace

void FactorList::Reset()
{
    m_entries.clear();
    LastFactor = 0;
    FactorExponent = 0;
}

bool FactorList::AddFactor(std::uint64_t p)
{
    // LastFactor is 0 after a reset, so an empty list always opens an entry;
    // the emptiness check only guards a direct AddFactor(0).
    if (p == LastFactor && !m_entries.empty()) {
        ++FactorExponent;
        std::string& entry = m_entries.back();
        entry.clear();
        appendDecimal(entry, p);
        entry += '^';
        appendDecimal(entry, static_cast<std::uint64_t>(FactorExponent));
        return true;
    }
    FactorExponent = 1;
    LastFactor = p;
    std::string entry;
    appendDecimal(entry, p);
    m_entries.push_back(std::move(entry));
    return false;
}

std::string FactorList::Joined() const
{
    std::string line;
    for (const std::string& entry : m_entries) {
        if (!line.empty())
            line += '*';
        line += entry;
    }
    return line;
}

FactorList FactorEntries(std::uint64_t n)
{
    FactorList list;
    list.Reset();
    Factorise(n, [&list](std::uint64_t p) { list.AddFactor(p); });
    return list;
}

}  // namespace kelvaro
