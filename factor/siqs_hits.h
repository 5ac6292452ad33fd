#pragma once

/* The sieve's two scans: for the positions whose byte reached the threshold
   (its top bit), and, at each such candidate, for the factor-base primes
   that divide the value there: those with position = root1 or root2
   (mod p).  The second runs over the whole factor base for each candidate.
   Both come in vector forms, chosen once at run time by what the processor
   has; each form gives the same answers in the same order.  Internal to
   siqs*.cpp.  */

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvaro::siqs {

/* The columns of a factor base laid out for the test: reciprocal[i] is
   1 / prime[i] in single precision.  The quotient position * reciprocal is
   then within 2^-6 of the true one for positions below 2^18 (24 bits of
   mantissa), so it is exact or one off either way, and one correction step
   gives the remainder.  */
struct HitColumns {
    const std::uint32_t* prime;
    const float* reciprocal;
    const std::uint32_t* root1;
    const std::uint32_t* root2;
};

inline constexpr std::uint32_t kHitPositionLimit = std::uint32_t { 1 } << 18;

// Appends to hits each column i in [from, to) with position = root1[i] or
// root2[i] (mod prime[i]), in increasing order.  position < kHitPositionLimit.
void FindHits(const HitColumns& columns, std::size_t from, std::size_t to, std::uint32_t position,
              std::vector<std::uint32_t>& hits);

// Appends to candidates, in increasing order, each i < size with the top bit
// of sieve[i] set.  size is a multiple of 64.
void FindCandidates(const std::uint8_t* sieve, std::uint32_t size,
                    std::vector<std::uint32_t>& candidates);

// The forms the two choose from, for the tests; a form the processor or the
// build lacks is null.
using HitFinder = void (*)(const HitColumns&, std::size_t, std::size_t, std::uint32_t,
                           std::vector<std::uint32_t>&);
using CandidateFinder = void (*)(const std::uint8_t*, std::uint32_t, std::vector<std::uint32_t>&);
struct SieveScans {
    HitFinder hits;
    CandidateFinder candidates;
};
struct AvailableScans {
    SieveScans portable;
    SieveScans avx2;
    SieveScans avx512;
};
AvailableScans AvailableSieveScans();

}  // namespace kelvaro::siqs
