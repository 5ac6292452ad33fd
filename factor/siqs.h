#pragma once

// The self-initialising quadratic sieve, for composites of about 20 to 60
// digits whose factors are too large for rho or elliptic curves to find
// quickly: its time depends on the size of n, not of the factor.

#include "factor/gmp.h"

#include <optional>

namespace kelvaro {
class FactorProgress;
}

namespace kelvaro {

// A proper factor of n (1 < d < n), or nothing if none was found.
// n: odd composite, not a perfect power, no prime factor below 10^5.
// Outside that domain the answer is still never wrong: a prime, 0 or 1 give
// nothing, and other numbers a proper factor or nothing.  threads: how many
// may sieve, this one included.  On one thread it is deterministic: the same
// n gives the same answer; on more, the relations arrive in the order the
// threads find them, and which proper factor comes out may vary.  progress,
// when given, hears the relations found of those needed after each of this
// thread's polynomials and may stop the sieve (then nothing is returned); it
// is called from this thread only.
std::optional<mpz_class>
QuadraticSieveFactor(const mpz_class& n, FactorProgress* progress = nullptr, unsigned threads = 1);

}  // namespace kelvaro
