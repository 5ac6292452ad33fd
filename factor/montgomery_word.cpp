#include "factor/montgomery_word.h"

#include <cmath>

namespace kelvaro {

/* The double square root is within one or two of the answer (n loses its low
   bits on conversion above 2^53), so it is clamped to 2^32 - 1, whose square
   still fits, and corrected both ways by exact integer squares.  */
std::uint64_t IntegerSqrt(std::uint64_t n)
{
    constexpr std::uint64_t kMaxRoot = 0xFFFFFFFFu;
    std::uint64_t r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    if (r > kMaxRoot)
        r = kMaxRoot;
    while (r * r > n)
        --r;
    while (r < kMaxRoot && (r + 1) * (r + 1) <= n)
        ++r;
    KELVARO_POSTCONDITION(r * r <= n && (r == kMaxRoot || (r + 1) * (r + 1) > n));
    return r;
}

}  // namespace kelvaro
