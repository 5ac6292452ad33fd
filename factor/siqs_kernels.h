#pragma once

/* The sieve's inner loops that pay for vector forms: sorting the hits of
   the larger primes into buckets by block, the scan for the positions whose
   byte reached the threshold (its top bit), and, at each such candidate,
   the test of the whole factor base for the primes that divide the value
   there: those with position = root1 or root2 (mod p).  Each comes in a
   portable form and in AVX2 and AVX-512 forms, chosen once at run time by
   what the processor has; the forms give the same answers.  Internal to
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

/* The primes [from, to) whose hits go to buckets: each is at least the
   block size over kBucketFromFraction and below 2^26, its roots below it;
   hitCount[i] = span / prime[i] + 1 bounds the positions of a root.  */
struct BucketPrimes {
    const std::uint32_t* prime;
    const std::uint8_t* logp;
    const std::uint8_t* skip;  // nonzero: a prime not sieved
    const std::uint8_t* hitCount;
    const std::uint32_t* root1;
    const std::uint32_t* root2;
    std::size_t from;
    std::size_t to;
};

/* Buckets for the blocks of an interval of span positions, blocks of
   2^shift.  Bucket (block b, lane j) starts at entry
   (b * lanes + j) * capacity, and end[b * lanes + j] is set to one past its
   last entry; each entry is (position in block) | log p << 16.  A form may
   also fill the buckets of block span >> shift with positions outside the
   interval.  lanes = 2 * BucketClasses(): a form spreads the roots over the
   lanes of a block, two for each class of primes (the index mod the
   classes), so that a bucket takes at most the sum of blocksize / p + 1
   over the primes of one class, and may write up to kBucketSlack entries
   past its end.  */
struct BucketSet {
    std::uint32_t* entries;
    std::uint32_t* end;
    std::uint32_t capacity;
    std::uint32_t span;
    unsigned shift;
};
inline constexpr std::uint32_t kBucketSlack = 16;
std::uint32_t BucketClasses();

// Sorts every hit of the primes in the interval into the buckets.
void FillBuckets(const BucketPrimes& primes, const BucketSet& buckets);

// The forms the two choose from, for the tests; a form the processor or the
// build lacks is null.
using HitFinder = void (*)(const HitColumns&, std::size_t, std::size_t, std::uint32_t,
                           std::vector<std::uint32_t>&);
using CandidateFinder = void (*)(const std::uint8_t*, std::uint32_t, std::vector<std::uint32_t>&);
using BucketFiller = void (*)(const BucketPrimes&, const BucketSet&);
struct SieveKernels {
    HitFinder hits;
    CandidateFinder candidates;
    BucketFiller fill;
    std::uint32_t bucketClasses;
};
struct AvailableKernels {
    SieveKernels portable;
    SieveKernels avx2;
    SieveKernels avx512;
};
AvailableKernels AvailableSieveKernels();

}  // namespace kelvaro::siqs
