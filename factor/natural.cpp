#include "factor/natural.h"

#include <algorithm>
#include <charconv>

namespace kelvaro {

Natural Natural::FromLimbs(const std::uint64_t* limbs, std::size_t count)
{
    while (count > 0 && limbs[count - 1] == 0)
        --count;
    Natural n;
    n.m_size = count;
    if (count <= 2)
        std::copy(limbs, limbs + count, n.m_small);
    else
        n.m_large.assign(limbs, limbs + count);
    return n;
}

/* Decimal by repeated division by 10^9 over 32-bit halves of the limbs, so
   that no 128-bit type is needed: each step divides a 64-bit value made of
   the running remainder (below 10^9 < 2^30) and one 32-bit digit.  Quadratic
   in the length, which is nothing for the thousand digits we ever print.  */
void Natural::AppendDecimal(std::string& out) const
{
    if (m_size <= 1) {
        char buf[24];
        const auto result = std::to_chars(buf, buf + sizeof buf, LowWord());
        out.append(buf, result.ptr);
        return;
    }
    std::vector<std::uint32_t> digits;  // base 2^32, most significant first
    const std::uint64_t* limbs = Limbs();
    for (std::size_t i = m_size; i-- > 0;) {
        digits.push_back(static_cast<std::uint32_t>(limbs[i] >> 32));
        digits.push_back(static_cast<std::uint32_t>(limbs[i]));
    }
    std::vector<std::uint32_t> chunks;  // base 10^9, least significant first
    constexpr std::uint32_t kChunk = 1000000000;
    std::size_t first = 0;
    while (first < digits.size()) {
        std::uint64_t rest = 0;
        for (std::size_t i = first; i < digits.size(); ++i) {
            const std::uint64_t cur = (rest << 32) | digits[i];
            digits[i] = static_cast<std::uint32_t>(cur / kChunk);
            rest = cur % kChunk;
        }
        chunks.push_back(static_cast<std::uint32_t>(rest));
        while (first < digits.size() && digits[first] == 0)
            ++first;
    }
    char buf[16];
    auto result = std::to_chars(buf, buf + sizeof buf, chunks.back());
    out.append(buf, result.ptr);
    for (std::size_t i = chunks.size() - 1; i-- > 0;) {
        result = std::to_chars(buf, buf + sizeof buf, chunks[i]);
        const std::size_t width = static_cast<std::size_t>(result.ptr - buf);
        out.append(9 - width, '0');
        out.append(buf, result.ptr);
    }
}

std::string Natural::ToDecimal() const
{
    std::string out;
    AppendDecimal(out);
    return out;
}

int Natural::Compare(const Natural& a, const Natural& b)
{
    if (a.m_size != b.m_size)
        return a.m_size < b.m_size ? -1 : 1;
    const std::uint64_t* x = a.Limbs();
    const std::uint64_t* y = b.Limbs();
    for (std::size_t i = a.m_size; i-- > 0;)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}

}  // namespace kelvaro
