#pragma once

// The self-initialising quadratic sieve, for composites of about 20 to 60
// digits whose factors are too large for rho or elliptic curves to find
// quickly: its time depends on the size of n, not of the factor.

#include "factor/gmp.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kelvaro {
class FactorProgress;
}

namespace kelvaro {

// What a run of the sieve did, for benchmarks.
struct QuadraticSieveReport {
    std::size_t factorBase = 0;      // primes, -1 and the multiplier's included
    std::uint64_t largestPrime = 0;  // of the factor base
    std::uint64_t largePrimeBound = 0;
    bool doubleLargePrimes = false;
    std::size_t fullRelations = 0;  // found whole
    std::size_t cycles = 0;         // relations combined from partial ones
    std::size_t partials = 0;       // partial relations kept
    std::size_t matrixRows = 0;     // after filtering, of the last solve
    std::size_t matrixColumns = 0;
    std::size_t matrixEntries = 0;
    double sieveSeconds = 0;          // wall time, factor base to the last relation
    double linearAlgebraSeconds = 0;  // wall time, filtering to the dependencies
    double squareRootSeconds = 0;
};

// A proper factor of n (1 < d < n), or nothing if none was found.
// n: odd composite, not a perfect power, no prime factor below 10^5.
// Outside that domain the answer is still never wrong: a prime, 0 or 1 give
// nothing, and other numbers a proper factor or nothing.  threads: how many
// may sieve, this one included.  On one thread it is deterministic: the same
// n gives the same answer; on more, the relations arrive in the order the
// threads find them, and which proper factor comes out may vary.  progress,
// when given, hears the relations found of those needed after each of this
// thread's polynomials and may stop the sieve (then nothing is returned); it
// is called from this thread only.  report, when given, is filled in.
std::optional<mpz_class> QuadraticSieveFactor(const mpz_class& n,
                                              FactorProgress* progress = nullptr,
                                              unsigned threads = 1,
                                              QuadraticSieveReport* report = nullptr);

}  // namespace kelvaro
