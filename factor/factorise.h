#pragma once

// Exact factorisation of whole numbers: 64-bit ones on the fast path below,
// wider ones (Natural) on two words or GMP.
//
// Factorise() produces the same calls, in the same order, as plain trial
// division by 2, 3, 5, 7, 9, 11, 13, 17, ... up to the square root of what
// remains: the small primes are tried like that (the odd composites the loop
// also tries never divide), and past a small bound the rest is settled by a
// primality test, Pollard-Brent rho and elliptic curves, which can only find
// the primes the long loop would have found, just sooner.

#include "factor/factorisation.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kelvaro {

// A 64-bit value has at most 63 prime factors counted with repetition.
inline constexpr std::size_t kMaxPrimeFactors = 64;

// Writes the prime factors of n, with repetition and in nondecreasing order,
// to out; returns how many. 0 and 1 have none.
std::size_t PrimeFactors(std::uint64_t n, std::uint64_t (&out)[kMaxPrimeFactors]);

// Calls addFactor(p) once per prime factor occurrence, in nondecreasing order:
// exactly the calls the trial-division loop makes to AddFactor (its hits, then
// the cofactor when it is greater than 1). 0 and 1 call nothing.
template <class F> void Factorise(std::uint64_t n, F&& addFactor)
{
    std::uint64_t primes[kMaxPrimeFactors];
    const std::size_t count = PrimeFactors(n, primes);
    for (std::size_t i = 0; i < count; ++i)
        addFactor(primes[i]);
}

// The prime factors of n with their exponents, primes in increasing order.
Factorisation Factorise(std::uint64_t n);

// What a long search is doing, for a progress line.
enum class FactorMethod { Rho, EllipticCurves, PMinus1, QuadraticSieve, PrimalityProof };

/* Told now and then how a search for a factor goes, and asked whether to go
   on; called from the thread that factorises, at least every 0.1 s or so of
   work in every stage.  */
class FactorProgress {
public:
    virtual ~FactorProgress();
    // work: the curves tried so far, or the sieve's relations found of the
    // goal needed; 0 for the other methods (goal 0 but for the sieve).
    virtual void Report(FactorMethod method, std::uint64_t work, std::uint64_t goal) = 0;
    virtual bool Cancelled() = 0;
};

enum class Primality { Composite, ProbablePrime, Prime };

/* Whether n (any width CanFactorise takes) is prime, without factorising it:
   below 2^64 Baillie-PSW is a proof; past it a number that passes is proven
   prime (prime_proof.h), or stays a probable prime where no proof is made
   (past 1000 digits).  */
Primality TestPrimality(const Natural& n);

// Whether this build factorises n: every n with GMP, below 2^128 without.
bool CanFactorise(const Natural& n);

// The same for a number of any width that CanFactorise; 2^64 and beyond take
// as long as their second-largest prime factor makes them.
Factorisation Factorise(const Natural& n);

/* What a search its caller may stop gives: the primes found, and the parts
   of n not finished when it was stopped, in increasing order (none when it
   ran to the end): composites not yet split, and primes whose proof was
   stopped.  The primes and the parts multiply to n.  */
struct FactorResult {
    Factorisation primes;
    std::vector<Natural> unfactored;
    bool Complete() const { return unfactored.empty(); }
};

/* progress may be null; a search it never stops is complete.  threads: how
   many threads the curves and the sieve may use, this one included; the
   result is the same whatever their number.  */
FactorResult Factorise(const Natural& n, FactorProgress* progress, unsigned threads = 1);

}  // namespace kelvaro
