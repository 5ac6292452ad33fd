#include "factor/notation.h"

#include <charconv>
#include <cstring>

namespace kelvaro {

namespace {

// "p" or "p^k" for a prime of one word, into buf; returns the end.  Long
// runs of numbers write their lines through here, so no string is touched
// until the whole power is made.
constexpr std::size_t kWordPowerChars = 20 + 1 + 10;
char* wordPowerChars(char* buf, std::uint64_t prime, std::uint32_t exponent)
{
    char* end = buf + kWordPowerChars;
    char* p = std::to_chars(buf, end, prime).ptr;
    if (exponent != 1) {
        *p++ = '^';
        p = std::to_chars(p, end, exponent).ptr;
    }
    return p;
}

}  // namespace

void AppendPower(std::string& out, const Natural& prime, std::uint32_t exponent)
{
    if (prime.FitsWord()) {
        char buf[kWordPowerChars];
        out.append(buf, wordPowerChars(buf, prime.LowWord(), exponent));
        return;
    }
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
        if (pp.prime.FitsWord()) {
            char buf[1 + kWordPowerChars];
            buf[0] = separator;
            char* end = wordPowerChars(buf + 1, pp.prime.LowWord(), pp.exponent);
            out.append(first ? buf + 1 : buf, end);
        } else {
            if (!first)
                out += separator;
            AppendPower(out, pp.prime, pp.exponent);
        }
        first = false;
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
    // A run of a million small numbers spends much of its time here: each
    // prime's digits are made once on the stack and copied into room made
    // for all its repeats at once.
    char buf[24];
    std::string wide;
    bool first = true;
    for (const PrimePower& pp : f) {
        const char* digits = buf;
        std::size_t len = 0;
        if (pp.prime.FitsWord()) {
            len = static_cast<std::size_t>(
                std::to_chars(buf, buf + sizeof buf, pp.prime.LowWord()).ptr - buf);
        } else {
            wide = pp.prime.ToDecimal();
            digits = wide.data();
            len = wide.size();
        }
        const std::size_t at = out.size();
        const std::size_t need = (len + 1) * pp.exponent - (first ? 1 : 0);
        out.resize(at + need);
        char* p = out.data() + at;
        for (std::uint32_t k = 0; k < pp.exponent; ++k) {
            if (!first)
                *p++ = ' ';
            first = false;
            std::memcpy(p, digits, len);
            p += len;
        }
    }
}

}  // namespace kelvaro
