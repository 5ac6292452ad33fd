#pragma once
// The slow loop the fast engine must agree with, written as plainly as
// possible; shared by the native tests and the Windows build under Wine.

#include <cstdint>
#include <vector>

namespace kelvaro::test {

inline std::vector<std::uint64_t> ReferenceFactors(std::uint64_t n)
{
    std::vector<std::uint64_t> factors;
    if (n < 2)
        return factors;
    for (std::uint64_t d = 2; d <= n / d; d += (d == 2 ? 1 : 2)) {
        while (n % d == 0) {
            factors.push_back(d);
            n /= d;
        }
    }
    if (n > 1)
        factors.push_back(n);
    return factors;
}

inline bool ReferenceIsPrime(std::uint64_t n)
{
    const std::vector<std::uint64_t> f = ReferenceFactors(n);
    return f.size() == 1 && f[0] == n;
}

}  // namespace kelvaro::test
