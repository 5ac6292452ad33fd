#include "factor/notation.h"

#include <charconv>

namespace kelvaro {

void AppendPower(std::string& out, const Natural& prime, std::uint32_t exponent)
{
    prime.AppendDecimal(out);
    if (exponent == 1)
        return;
    char buf[16];
    const auto result = std::to_chars(buf, buf + sizeof buf, exponent);
    out += '^';
    out.append(buf, result.ptr);
}

std::string PowerText(const Natural& prime, std::uint32_t exponent)
{
    std::string text;
    AppendPower(text, prime, exponent);
    return text;
}

std::vector<std::string> PowerEntries(const Factorisation& f)
{
    std::vector<std::string> entries;
    entries.reserve(f.size());
    for (const PrimePower& pp : f)
        entries.push_back(PowerText(pp.prime, pp.exponent));
    return entries;
}

void AppendPowers(std::string& out, const Factorisation& f, char separator)
{
    bool first = true;
    for (const PrimePower& pp : f) {
        if (!first)
            out += separator;
        first = false;
        AppendPower(out, pp.prime, pp.exponent);
    }
}

std::string ProductLine(const Factorisation& f)
{
    std::string line;
    AppendPowers(line, f, '*');
    return line;
}

void AppendExpanded(std::string& out, const Factorisation& f)
{
    std::string digits;
    for (const PrimePower& pp : f) {
        digits.clear();
        pp.prime.AppendDecimal(digits);
        for (std::uint32_t k = 0; k < pp.exponent; ++k) {
            if (&pp != &f.front() || k != 0)
                out += ' ';
            out += digits;
        }
    }
}

}  // namespace kelvaro
