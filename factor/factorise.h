#pragma once

// Exact factorisation of 64-bit whole numbers.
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

namespace kelvaro {

// Deterministic for every 64-bit value.
bool IsPrime(std::uint64_t n);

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

}  // namespace kelvaro
