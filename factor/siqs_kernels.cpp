#include "factor/siqs_kernels.h"

#include "factor/contract.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if !defined(KELVARO_WIDEMUL_PORTABLE) && defined(__x86_64__) &&                                   \
    (defined(__GNUC__) || defined(__clang__))
#define KELVARO_SIQS_X86_VECTORS 1
#include <immintrin.h>
#endif

namespace kelvaro::siqs {

namespace {

/* position - p * q for a quotient q that may be one off either way lies in
   [0, 2p) or wraps to just below 2^32; the least of it and of it -+ p is the
   remainder (the others wrap past it).  */
inline std::uint32_t Remainder(std::uint32_t position, std::uint32_t p, float reciprocal)
{
    const auto q = static_cast<std::uint32_t>(static_cast<float>(position) * reciprocal);
    const std::uint32_t r = position - p * q;
    return std::min({ r, r - p, r + p });
}

void FindHitsPortable(const HitColumns& c, std::size_t from, std::size_t to, std::uint32_t position,
                      std::vector<std::uint32_t>& hits)
{
    for (std::size_t i = from; i < to; ++i) {
        const std::uint32_t r = Remainder(position, c.prime[i], c.reciprocal[i]);
        if (r == c.root1[i] || r == c.root2[i])
            hits.push_back(static_cast<std::uint32_t>(i));
    }
}

void FindCandidatesPortable(const std::uint8_t* sieve, std::uint32_t size,
                            std::vector<std::uint32_t>& candidates)
{
    // Few bytes reach the threshold: 64 are tested at once.
    constexpr std::uint64_t kTopBits = 0x8080808080808080u;
    for (std::uint32_t offset = 0; offset < size; offset += 64) {
        std::uint64_t words[8];
        std::memcpy(words, sieve + offset, sizeof words);
        if (((words[0] | words[1] | words[2] | words[3] | words[4] | words[5] | words[6] |
              words[7]) &
             kTopBits) == 0)
            continue;
        for (std::uint32_t i = offset; i < offset + 64; ++i)
            if (sieve[i] & 0x80)
                candidates.push_back(i);
    }
}

/* Below the interval's length a root r < p hits at r + j p for j below
   hitCount, the last of which may fall outside: it goes to the outside
   bucket.  That count changes seldom from one prime to the next, so no
   branch is mispredicted.  Four classes of primes, so that the stores of
   the counters make independent chains.  */
constexpr std::uint32_t kPortableClasses = 4;

void FillBucketsPortable(const BucketPrimes& primes, const BucketSet& buckets)
{
    constexpr std::uint32_t lanes = 2 * kPortableClasses;
    const std::uint32_t blocks = buckets.span >> buckets.shift;  // the outside block
    const std::uint32_t mask = (std::uint32_t { 1 } << buckets.shift) - 1;
    const unsigned shift = buckets.shift;
    std::uint32_t* const entries = buckets.entries;
    std::uint32_t* const end = buckets.end;
    for (std::uint32_t b = 0; b < (blocks + 1) * lanes; ++b)
        end[b] = b * buckets.capacity;
    const auto at = [&](std::uint32_t position, std::uint32_t lane) -> std::uint32_t& {
        return end[std::min(position >> shift, blocks) * lanes + lane];
    };
    for (std::size_t i = primes.from; i < primes.to; ++i) {
        if (primes.skip[i])
            continue;
        const std::uint32_t p = primes.prime[i];
        const std::uint32_t log = std::uint32_t { primes.logp[i] } << 16;
        const auto lane = static_cast<std::uint32_t>(2 * (i % kPortableClasses));
        std::uint32_t a = primes.root1[i], b = primes.root2[i];
        for (std::uint32_t j = 0; j < primes.hitCount[i]; ++j, a += p, b += p) {
            entries[at(a, lane)++] = (a & mask) | log;
            entries[at(b, lane + 1)++] = (b & mask) | log;
        }
    }
}

#if defined(KELVARO_SIQS_X86_VECTORS)

// GCC 12 warns of the undefined vectors inside its own AVX-512 intrinsics.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

void PushBits(std::uint64_t mask, std::uint32_t offset, std::vector<std::uint32_t>& out)
{
    while (mask != 0) {
        out.push_back(offset + static_cast<std::uint32_t>(std::countr_zero(mask)));
        mask &= mask - 1;
    }
}

/* Sixteen primes at a time: the positions of one root of each, then the
   next positions of those still inside the interval, until none is.  For
   each block, the entries of the positions in it are packed to the front
   of a vector (a compress into a register: to memory it is slow on some
   processors) and stored whole at the bucket's end, which then moves by
   their number; hence the slack.  Positions outside are dropped.  */
__attribute__((target("avx512f"))) void FillBucketsAvx512(const BucketPrimes& primes,
                                                          const BucketSet& buckets)
{
    const std::uint32_t blocks = buckets.span >> buckets.shift;
    constexpr std::uint32_t lanes = 2;
    for (std::uint32_t b = 0; b < (blocks + 1) * lanes; ++b)
        buckets.end[b] = b * buckets.capacity;
    const __m512i span = _mm512_set1_epi32(static_cast<int>(buckets.span));
    const __m512i mask = _mm512_set1_epi32(static_cast<int>((1u << buckets.shift) - 1));
    const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(buckets.shift));
    std::size_t i = primes.from;
    for (; i + 16 <= primes.to; i += 16) {
        const __m512i p = _mm512_loadu_si512(primes.prime + i);
        const __m512i log =
            _mm512_slli_epi32(_mm512_cvtepu8_epi32(_mm_loadu_si128(
                                  reinterpret_cast<const __m128i*>(primes.logp + i))),
                              16);
        const __mmask16 sieved =
            _mm512_cmpeq_epi32_mask(_mm512_cvtepu8_epi32(_mm_loadu_si128(
                                        reinterpret_cast<const __m128i*>(primes.skip + i))),
                                    _mm512_setzero_si512());
        for (std::uint32_t lane = 0; lane < lanes; ++lane) {
            __m512i at = _mm512_loadu_si512(lane == 0 ? primes.root1 + i : primes.root2 + i);
            __mmask16 inside = sieved & _mm512_cmplt_epu32_mask(at, span);
            while (inside != 0) {
                const __m512i block = _mm512_srl_epi32(at, shift);
                const __m512i entry = _mm512_or_si512(_mm512_and_si512(at, mask), log);
                for (std::uint32_t b = 0; b < blocks; ++b) {
                    const __mmask16 here = inside &
                        _mm512_cmpeq_epi32_mask(block, _mm512_set1_epi32(static_cast<int>(b)));
                    std::uint32_t& end = buckets.end[b * lanes + lane];
                    _mm512_storeu_si512(buckets.entries + end,
                                        _mm512_maskz_compress_epi32(here, entry));
                    end += static_cast<std::uint32_t>(std::popcount(static_cast<unsigned>(here)));
                }
                at = _mm512_add_epi32(at, p);
                inside &= _mm512_cmplt_epu32_mask(at, span);
            }
        }
    }
    // The rest one at a time, in the same lanes.
    const std::uint32_t blockMask = (1u << buckets.shift) - 1;
    for (; i < primes.to; ++i) {
        if (primes.skip[i])
            continue;
        const std::uint32_t log = std::uint32_t { primes.logp[i] } << 16;
        for (std::uint32_t lane = 0; lane < lanes; ++lane)
            for (std::uint32_t at = lane == 0 ? primes.root1[i] : primes.root2[i];
                 at < buckets.span; at += primes.prime[i])
                buckets.entries[buckets.end[(at >> buckets.shift) * lanes + lane]++] =
                    (at & blockMask) | log;
    }
}

__attribute__((target("avx2"))) void FindCandidatesAvx2(const std::uint8_t* sieve,
                                                        std::uint32_t size,
                                                        std::vector<std::uint32_t>& candidates)
{
    for (std::uint32_t offset = 0; offset < size; offset += 64) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sieve + offset));
        const __m256i high =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sieve + offset + 32));
        const auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
            std::uint64_t { static_cast<std::uint32_t>(_mm256_movemask_epi8(high)) } << 32;
        PushBits(mask, offset, candidates);
    }
}

__attribute__((target("avx512f,avx512bw"))) void
FindCandidatesAvx512(const std::uint8_t* sieve, std::uint32_t size,
                     std::vector<std::uint32_t>& candidates)
{
    for (std::uint32_t offset = 0; offset < size; offset += 64)
        PushBits(_mm512_movepi8_mask(_mm512_loadu_si512(sieve + offset)), offset, candidates);
}

__attribute__((target("avx2"))) void FindHitsAvx2(const HitColumns& c, std::size_t from,
                                                  std::size_t to, std::uint32_t position,
                                                  std::vector<std::uint32_t>& hits)
{
    const __m256 x = _mm256_set1_ps(static_cast<float>(position));
    const __m256i xi = _mm256_set1_epi32(static_cast<int>(position));
    std::size_t i = from;
    for (; i + 8 <= to; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.prime + i));
        const __m256 reciprocal = _mm256_loadu_ps(c.reciprocal + i);
        const __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(x, reciprocal));
        __m256i r = _mm256_sub_epi32(xi, _mm256_mullo_epi32(p, q));
        r = _mm256_min_epu32(r, _mm256_min_epu32(_mm256_sub_epi32(r, p), _mm256_add_epi32(r, p)));
        const __m256i hit = _mm256_or_si256(
            _mm256_cmpeq_epi32(r,
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.root1 + i))),
            _mm256_cmpeq_epi32(r,
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.root2 + i))));
        PushBits(static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(hit))),
                 static_cast<std::uint32_t>(i), hits);
    }
    FindHitsPortable(c, i, to, position, hits);
}

__attribute__((target("avx512f"))) void FindHitsAvx512(const HitColumns& c, std::size_t from,
                                                       std::size_t to, std::uint32_t position,
                                                       std::vector<std::uint32_t>& hits)
{
    const __m512 x = _mm512_set1_ps(static_cast<float>(position));
    const __m512i xi = _mm512_set1_epi32(static_cast<int>(position));
    std::size_t i = from;
    for (; i + 16 <= to; i += 16) {
        const __m512i p = _mm512_loadu_si512(c.prime + i);
        const __m512 reciprocal = _mm512_loadu_ps(c.reciprocal + i);
        const __m512i q = _mm512_cvttps_epi32(_mm512_mul_ps(x, reciprocal));
        __m512i r = _mm512_sub_epi32(xi, _mm512_mullo_epi32(p, q));
        r = _mm512_min_epu32(r, _mm512_min_epu32(_mm512_sub_epi32(r, p), _mm512_add_epi32(r, p)));
        PushBits(_mm512_cmpeq_epi32_mask(r, _mm512_loadu_si512(c.root1 + i)) |
                     _mm512_cmpeq_epi32_mask(r, _mm512_loadu_si512(c.root2 + i)),
                 static_cast<std::uint32_t>(i), hits);
    }
    FindHitsPortable(c, i, to, position, hits);
}

#endif

SieveKernels ChooseScans()
{
    const AvailableKernels scans = AvailableSieveKernels();
    return scans.avx512.hits ? scans.avx512 : scans.avx2.hits ? scans.avx2 : scans.portable;
}

const SieveKernels& Chosen()
{
    static const SieveKernels chosen = ChooseScans();
    return chosen;
}

}  // namespace

AvailableKernels AvailableSieveKernels()
{
    AvailableKernels scans {
        { FindHitsPortable, FindCandidatesPortable, FillBucketsPortable, kPortableClasses }, {}, {}
    };
#if defined(KELVARO_SIQS_X86_VECTORS)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        scans.avx2 = { FindHitsAvx2, FindCandidatesAvx2, FillBucketsPortable, kPortableClasses };
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        scans.avx512 = { FindHitsAvx512, FindCandidatesAvx512, FillBucketsAvx512, 1 };
#endif
    return scans;
}

void FindHits(const HitColumns& columns, std::size_t from, std::size_t to, std::uint32_t position,
              std::vector<std::uint32_t>& hits)
{
    KELVARO_PRECONDITION(position < kHitPositionLimit);
    Chosen().hits(columns, from, to, position, hits);
}

std::uint32_t BucketClasses() { return Chosen().bucketClasses; }

void FillBuckets(const BucketPrimes& primes, const BucketSet& buckets)
{
    Chosen().fill(primes, buckets);
}

void FindCandidates(const std::uint8_t* sieve, std::uint32_t size,
                    std::vector<std::uint32_t>& candidates)
{
    KELVARO_PRECONDITION(size % 64 == 0);
    Chosen().candidates(sieve, size, candidates);
}

}  // namespace kelvaro::siqs
