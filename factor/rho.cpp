#include "factor/rho.h"

namespace kelvaro {

std::uint64_t PollardBrentWord(std::uint64_t n, std::uint64_t c, std::uint64_t maxRound)
{
    KELVARO_PRECONDITION(n % 2 == 1 && c < n);
    std::uint64_t d;
    if (n < LazyWalkWord::kLimit) {
        const std::uint64_t ninv = InverseWord(n);
        const LazyWalkWord walks[2] = { { n, ninv, c }, { n, ninv, c + 1 } };
        d = PollardBrent(walks, n, maxRound);
    } else {
        const MontgomeryWord arith(n);
        const ExactWalk<MontgomeryWord> walks[2] = { { arith, c }, { arith, c + 1 } };
        d = PollardBrent(walks, n, maxRound);
    }
    KELVARO_POSTCONDITION(d == 0 || (d > 1 && d < n && n % d == 0));
    return d;
}

}  // namespace kelvaro
