#include "factor/siqs_hits.h"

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

SieveScans ChooseScans()
{
    const AvailableScans scans = AvailableSieveScans();
    return scans.avx512.hits ? scans.avx512 : scans.avx2.hits ? scans.avx2 : scans.portable;
}

const SieveScans& Chosen()
{
    static const SieveScans chosen = ChooseScans();
    return chosen;
}

}  // namespace

AvailableScans AvailableSieveScans()
{
    AvailableScans scans { { FindHitsPortable, FindCandidatesPortable }, {}, {} };
#if defined(KELVARO_SIQS_X86_VECTORS)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        scans.avx2 = { FindHitsAvx2, FindCandidatesAvx2 };
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        scans.avx512 = { FindHitsAvx512, FindCandidatesAvx512 };
#endif
    return scans;
}

void FindHits(const HitColumns& columns, std::size_t from, std::size_t to, std::uint32_t position,
              std::vector<std::uint32_t>& hits)
{
    KELVARO_PRECONDITION(position < kHitPositionLimit);
    Chosen().hits(columns, from, to, position, hits);
}

void FindCandidates(const std::uint8_t* sieve, std::uint32_t size,
                    std::vector<std::uint32_t>& candidates)
{
    KELVARO_PRECONDITION(size % 64 == 0);
    Chosen().candidates(sieve, size, candidates);
}

}  // namespace kelvaro::siqs
