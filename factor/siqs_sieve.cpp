#include "factor/siqs_sieve.h"

#include "factor/contract.h"
#include "factor/factorise.h"
#include "factor/primality.h"
#include "factor/siqs_kernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace kelvaro::siqs {

namespace {

// Bytes of the sieve that share one threshold.
constexpr std::uint32_t kStretch = 256;

// The column of the prime 3, the first that can divide A.
constexpr std::size_t kFirstOdd = 2;

/* Primes from this fraction of the block size on hit a block a few times at
   most, and a loop of their own for each would mispredict its end every
   time: their hits are sorted into buckets by block instead.  */
constexpr std::uint32_t kBucketFromFraction = 4;

// Past every position the sieve reaches: primes that are not sieved.
constexpr std::uint32_t kNowhere = 0xF0000000u;

}  // namespace

Sieve::Sieve(const mpz_class& kN, const FactorBase& base, const SieveParameters& parameters,
             std::uint64_t seed, std::uint32_t part, std::uint32_t parts)
    : m_base(base)
    , m_parameters(parameters)
    , m_random(seed)
    , m_part(part)
    , m_parts(parts)
{
    m_kN = kN;
    KELVARO_PRECONDITION(std::has_single_bit(parameters.blockSize) &&
                         parameters.blockSize % 64 == 0 && parameters.blockSize <= 65536 &&
                         2 * parameters.halfInterval % parameters.blockSize == 0 &&
                         2 * parameters.halfInterval <= kHitPositionLimit);
    KELVARO_PRECONDITION(part < parts);
    const std::size_t n = base.size();
    const std::uint32_t m = parameters.halfInterval;
    m_special.assign(n, 1);
    m_intervalStart.assign(n, 0);
    m_reciprocal.assign(n, 0);
    for (std::size_t i = 2; i < n; ++i) {
        m_special[i] = base.dividesK[i];
        m_intervalStart[i] = m % base.prime[i];
        m_reciprocal[i] = 1.0f / static_cast<float>(base.prime[i]);
    }
    m_firstSieved = 2;
    while (m_firstSieved < n && base.prime[m_firstSieved] < parameters.smallPrimeBound)
        ++m_firstSieved;
    m_firstLarge = m_firstSieved;
    const std::uint32_t bucketFrom = parameters.blockSize / kBucketFromFraction;
    while (m_firstLarge < n && base.prime[m_firstLarge] < bucketFrom)
        ++m_firstLarge;
    // A prime p hits a block at most block / p + 1 times a root, and falls
    // outside the interval at most once a root; a lane takes one root of the
    // primes of one class.
    m_blockShift = static_cast<unsigned>(std::countr_zero(parameters.blockSize));
    const std::uint32_t blocks = 2 * m / parameters.blockSize;
    const std::uint32_t classes = BucketClasses();
    m_bucketLanes = 2 * classes;
    std::vector<std::size_t> capacity(classes, 0);
    for (std::size_t i = m_firstLarge; i < n; ++i)
        capacity[i % classes] += parameters.blockSize / base.prime[i] + 1;
    m_bucketCapacity = static_cast<std::uint32_t>(
        *std::max_element(capacity.begin(), capacity.end()) + kBucketSlack);
    m_bucket.assign(std::size_t { m_bucketCapacity } * (blocks + 1) * m_bucketLanes, 0);
    m_bucketEnd.assign((blocks + 1) * m_bucketLanes, 0);
    m_hitCount.assign(n, 0);
    for (std::size_t i = m_firstLarge; i < n; ++i)
        m_hitCount[i] = static_cast<std::uint8_t>(2 * m / base.prime[i] + 1);
    m_root1.assign(n, 0);
    m_root2.assign(n, 0);
    m_next1.assign(n, kNowhere);
    m_next2.assign(n, kNowhere);
    m_sieve.assign(parameters.blockSize + 64, 0);
    const unsigned long kN8 = mpz_fdiv_ui(kN.get_mpz_t(), 8);
    m_twos = kN8 == 1 ? 3 : (kN8 == 5 ? 2 : 1);

    /* |g(x)| stays below M sqrt(kN / 2) over the interval when A is close to
       sqrt(2 kN) / M.  Its s prime factors are taken near a size where there
       are enough of them to give many different A, and where losing them
       from the sieve (they divide A, not g) costs little.  */
    long exponent = 0;
    const double mantissa = mpz_get_d_2exp(&exponent, kN.get_mpz_t());
    const double logKN = std::log(mantissa) + static_cast<double>(exponent) * std::log(2.0);
    m_targetLogA = 0.5 * (std::log(2.0) + logKN) - std::log(static_cast<double>(m));
    const double preferred = std::min(2000.0, base.prime[n - 1] / 2.0);
    m_s = 1;
    while (m_s < 20 && std::exp(m_targetLogA / static_cast<double>(m_s)) > preferred)
        ++m_s;
    const double size = std::exp(m_targetLogA / static_cast<double>(m_s));
    m_low = kFirstOdd;
    while (m_low < n && base.prime[m_low] < size / 2)
        ++m_low;
    m_high = m_low;
    while (m_high < n && base.prime[m_high] <= size * 2)
        ++m_high;
    while (m_high - m_low < 2 * m_s + 6 && (m_low > kFirstOdd || m_high < n)) {
        m_low = m_low > kFirstOdd ? m_low - 1 : m_low;
        m_high = m_high < n ? m_high + 1 : m_high;
    }
    m_low = std::min(m_low, n);
    m_bTerms.resize(m_s);
    m_delta.assign(m_s * n, 0);
}

std::uint64_t Sieve::Random()
{
    // splitmix64: a seeded sequence, so that runs repeat.
    std::uint64_t z = (m_random += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

bool Sieve::ChooseA()
{
    const std::size_t n = m_base.size();
    const std::size_t drawn = m_s == 1 ? 1 : m_s - 1;
    std::vector<std::uint32_t> factors;
    for (int attempt = 1; attempt <= 5000; ++attempt) {
        if (attempt % 100 == 0) {
            // The combinations near the target are running out: look wider.
            const std::size_t step = std::max<std::size_t>(1, (m_high - m_low) / 4);
            m_low = m_low > kFirstOdd + step ? m_low - step : kFirstOdd;
            m_high = std::min(n, m_high + step);
        }
        if (m_high <= m_low + drawn)
            return false;
        factors.clear();
        double logA = 0;
        for (std::size_t tries = 0; factors.size() < drawn && tries < 100; ++tries) {
            const auto i = static_cast<std::uint32_t>(m_low + Random() % (m_high - m_low));
            if (m_base.dividesK[i] || std::find(factors.begin(), factors.end(), i) != factors.end())
                continue;
            factors.push_back(i);
            logA += std::log(static_cast<double>(m_base.prime[i]));
        }
        if (factors.size() < drawn)
            continue;
        if (m_s > 1) {
            // The last factor: the prime that brings A closest to the target.
            const double want = std::exp(m_targetLogA - logA);
            const auto at = static_cast<std::size_t>(
                std::lower_bound(m_base.prime.begin() + kFirstOdd, m_base.prime.end(), want) -
                m_base.prime.begin());
            std::uint32_t best = 0;
            double bestError = 0.7;  // within a factor of 2
            for (std::size_t i = std::max(at, kFirstOdd + 2) - 2; i < std::min(n, at + 2); ++i) {
                const double error = std::abs(std::log(m_base.prime[i] / want));
                if (error < bestError && !m_base.dividesK[i] &&
                    std::find(factors.begin(), factors.end(), i) == factors.end()) {
                    best = static_cast<std::uint32_t>(i);
                    bestError = error;
                }
            }
            if (best == 0)
                continue;
            factors.push_back(best);
        }
        std::sort(factors.begin(), factors.end());
        if (m_parts > 1) {
            // The set of factors, hashed, picks the one sieve that may use it.
            std::uint64_t owner = 0;
            for (const std::uint32_t i : factors)
                owner = (owner ^ i) * 0x9E3779B97F4A7C15u;
            if ((owner >> 32) % m_parts != m_part)
                continue;
        }
        if (m_usedA.insert(factors).second) {
            m_aFactors = factors;
            return true;
        }
    }
    return false;
}

/* The s square roots B_l: with q_l the factors of A and t_l a square root of
   kN mod q_l, B_l = (A / q_l) * (t_l (A / q_l)^-1 mod q_l).  So B_l = t_l mod
   q_l and B_l = 0 mod every other factor, and every B = +-B_1 +- ... +- B_s
   has B^2 = kN mod A, which makes C = (B^2 - kN) / A whole.  Fixing the sign
   of the last term (-B gives the same values as B, mirrored) leaves 2^(s-1)
   polynomials.  For each other prime p the roots of g mod p are
   x = A^-1 (+-t - B); they are kept as x + M mod p, positions in the interval,
   with delta_l = 2 B_l A^-1 mod p, the step by which they move when B_l
   changes sign.  */
void Sieve::StartA()
{
    const std::size_t n = m_base.size();
    for (std::size_t i = 2; i < n; ++i)
        m_special[i] = m_base.dividesK[i];
    mpz_set_ui(m_a.get_mpz_t(), 1);
    for (const std::uint32_t i : m_aFactors) {
        mpz_mul_ui(m_a.get_mpz_t(), m_a.get_mpz_t(), m_base.prime[i]);
        m_special[i] = 1;
    }
    m_tested.clear();
    for (std::size_t i = 2; i < n; ++i)
        if (m_special[i])
            m_tested.push_back(static_cast<std::uint32_t>(i));
    mpz_class cofactor;
    mpz_set_ui(m_b.get_mpz_t(), 0);
    for (std::size_t l = 0; l < m_s; ++l) {
        const std::uint32_t q = m_base.prime[m_aFactors[l]];
        mpz_divexact_ui(cofactor.get_mpz_t(), m_a.get_mpz_t(), q);
        const auto inverse =
            InverseMod(static_cast<std::uint32_t>(mpz_fdiv_ui(cofactor.get_mpz_t(), q)), q);
        std::uint32_t gamma = MulMod(m_base.root[m_aFactors[l]], inverse, q);
        gamma = std::min(gamma, q - gamma);
        mpz_mul_ui(m_bTerms[l].get_mpz_t(), cofactor.get_mpz_t(), gamma);
        mpz_add(m_b.get_mpz_t(), m_b.get_mpz_t(), m_bTerms[l].get_mpz_t());
    }
    m_negated = 0;
    m_bIndex = 0;
    m_bCount = std::uint32_t { 1 } << (m_s - 1);
    mpz_mul(m_c.get_mpz_t(), m_b.get_mpz_t(), m_b.get_mpz_t());
    mpz_sub(m_c.get_mpz_t(), m_c.get_mpz_t(), m_kN.get_mpz_t());
    KELVARO_INVARIANT(mpz_divisible_p(m_c.get_mpz_t(), m_a.get_mpz_t()));
    mpz_divexact(m_c.get_mpz_t(), m_c.get_mpz_t(), m_a.get_mpz_t());

    for (std::size_t i = 2; i < n; ++i) {
        if (m_special[i]) {
            for (std::size_t l = 0; l < m_s; ++l)
                m_delta[l * n + i] = 0;
            continue;
        }
        const std::uint32_t p = m_base.prime[i];
        const std::uint32_t inverse =
            InverseMod(static_cast<std::uint32_t>(mpz_fdiv_ui(m_a.get_mpz_t(), p)), p);
        std::uint32_t b = 0;
        for (std::size_t l = 0; l < m_s; ++l) {
            const auto term = static_cast<std::uint32_t>(mpz_fdiv_ui(m_bTerms[l].get_mpz_t(), p));
            m_delta[l * n + i] = MulMod(2 * term % p, inverse, p);
            b = (b + term) % p;
        }
        const std::uint32_t t = m_base.root[i];
        const std::uint32_t start = m_intervalStart[i];
        m_root1[i] = (MulMod(inverse, (t + p - b) % p, p) + start) % p;
        m_root2[i] = (MulMod(inverse, (2 * p - t - b) % p, p) + start) % p;
    }
}

// The next B in Gray-code order: one B_l changes sign, so every root moves by
// the one precomputed step, with no division.
void Sieve::NextB()
{
    const std::size_t n = m_base.size();
    const auto l = static_cast<std::size_t>(std::countr_zero(++m_bIndex));
    const bool wasNegated = (m_negated >> l) & 1;
    m_negated ^= std::uint32_t { 1 } << l;
    const std::uint32_t* delta = &m_delta[l * n];
    const std::uint32_t* prime = m_base.prime.data();
    std::uint32_t* root1 = m_root1.data();
    std::uint32_t* root2 = m_root2.data();
    if (!wasNegated) {
        // B loses 2 B_l, so x = A^-1 (+-t - B) gains delta_l.
        mpz_submul_ui(m_b.get_mpz_t(), m_bTerms[l].get_mpz_t(), 2);
        for (std::size_t i = 2; i < n; ++i) {
            const std::uint32_t r1 = root1[i] + delta[i], r2 = root2[i] + delta[i];
            root1[i] = std::min(r1, r1 - prime[i]);
            root2[i] = std::min(r2, r2 - prime[i]);
        }
    } else {
        mpz_addmul_ui(m_b.get_mpz_t(), m_bTerms[l].get_mpz_t(), 2);
        for (std::size_t i = 2; i < n; ++i) {
            const std::uint32_t r1 = root1[i] - delta[i], r2 = root2[i] - delta[i];
            root1[i] = std::min(r1, r1 + prime[i]);
            root2[i] = std::min(r2, r2 + prime[i]);
        }
    }
    mpz_mul(m_c.get_mpz_t(), m_b.get_mpz_t(), m_b.get_mpz_t());
    mpz_sub(m_c.get_mpz_t(), m_c.get_mpz_t(), m_kN.get_mpz_t());
    mpz_divexact(m_c.get_mpz_t(), m_c.get_mpz_t(), m_a.get_mpz_t());
}

bool Sieve::NextPolynomial()
{
    if (m_bIndex + 1 < m_bCount) {
        NextB();
    } else {
        if (!ChooseA())
            return false;
        StartA();
    }
    return true;
}

void Sieve::SieveBlock(std::uint32_t start)
{
    const std::uint32_t size = m_parameters.blockSize;
    std::uint8_t* sieve = m_sieve.data();
    /* A byte starts at 128 - t, so it reaches 128 once the logarithms added
       reach t = log2 |g(x)| - allowance.  |g| falls to zero near its roots
       and is largest at the ends and the middle, so t is set per stretch of
       kStretch bytes, from the larger |g| at the stretch's two ends.  The
       prime 2 is not sieved but known: where y = Ax + B is odd (A is odd, so
       every other x), y^2 = 1 mod 8 and 2^m_twos divides g.  */
    const double qa = mpz_get_d(m_a.get_mpz_t()), qb2 = 2 * mpz_get_d(m_b.get_mpz_t()),
                 qc = mpz_get_d(m_c.get_mpz_t());
    const double offset = static_cast<double>(start) - m_parameters.halfInterval;
    const bool oddFirst =
        ((start + m_parameters.halfInterval) & 1) == (mpz_odd_p(m_b.get_mpz_t()) ? 0u : 1u);
    for (std::uint32_t at = 0; at < size; at += kStretch) {
        const double x0 = offset + at, x1 = x0 + (kStretch - 1);
        const double g =
            std::max(std::abs((qa * x0 + qb2) * x0 + qc), std::abs((qa * x1 + qb2) * x1 + qc));
        const int t =
            std::clamp(std::ilogb(g + 1) - static_cast<int>(m_parameters.allowance), 1, 127);
        const auto even = static_cast<std::uint8_t>(128 - t);
        const auto odd = static_cast<std::uint8_t>(even + m_twos);
        std::uint8_t pattern[8];
        for (std::uint32_t i = 0; i < 8; ++i)
            pattern[i] = (i % 2 == 0) == oddFirst ? odd : even;
        for (std::uint32_t i = 0; i < kStretch; i += 8)
            std::memcpy(sieve + at + i, pattern, 8);
    }
    // The writes to the sieve may alias anything a uint8_t pointer can: the
    // tables are read through locals so they are not reloaded after each.
    const std::uint32_t* const prime = m_base.prime.data();
    const std::uint8_t* const logs = m_base.logp.data();
    const std::uint8_t* const special = m_special.data();
    const std::uint32_t* const root1 = m_root1.data();
    const std::uint32_t* const root2 = m_root2.data();
    std::uint32_t* const next1 = m_next1.data();
    std::uint32_t* const next2 = m_next2.data();
    // Small primes hit the block many times; the larger ones come sorted
    // into the block's buckets.
    const std::size_t large = m_firstLarge;
    for (std::size_t i = m_firstSieved; i < large; ++i) {
        const std::uint32_t p = prime[i];
        const std::uint8_t logp = logs[i];
        std::uint32_t a = next1[i], b = next2[i];
        if (start == 0 && !special[i]) {
            a = root1[i];
            b = root2[i];
        }
        if (a > b)
            std::swap(a, b);
        while (b < size) {
            sieve[a] += logp;
            sieve[b] += logp;
            a += p;
            b += p;
        }
        if (a < size) {
            sieve[a] += logp;
            a += p;
        }
        next1[i] = a - size;
        next2[i] = b - size;
    }
    const std::uint32_t block = start >> m_blockShift;
    for (std::uint32_t lane = 0; lane < m_bucketLanes; ++lane) {
        const std::uint32_t bucket = block * m_bucketLanes + lane;
        const std::uint32_t* entry = m_bucket.data() + std::size_t { bucket } * m_bucketCapacity;
        const std::uint32_t* const end = m_bucket.data() + m_bucketEnd[bucket];
        for (; entry < end; ++entry)
            sieve[*entry & 0xFFFF] += static_cast<std::uint8_t>(*entry >> 16);
    }
}

void Sieve::FillBuckets()
{
    siqs::FillBuckets({ m_base.prime.data(), m_base.logp.data(), m_special.data(),
                        m_hitCount.data(), m_root1.data(), m_root2.data(), m_firstLarge,
                        m_base.size() },
                      { m_bucket.data(), m_bucketEnd.data(), m_bucketCapacity,
                        2 * m_parameters.halfInterval, m_blockShift });
}

void Sieve::Run(std::vector<Relation>& fulls, std::vector<Relation>& partials)
{
    for (std::size_t i = m_firstSieved; i < m_firstLarge; ++i)
        m_next1[i] = m_next2[i] = kNowhere;
    FillBuckets();
    const std::uint32_t size = m_parameters.blockSize;
    for (std::uint32_t start = 0; start < 2 * m_parameters.halfInterval; start += size) {
        SieveBlock(start);
        m_candidates.clear();
        FindCandidates(m_sieve.data(), size, m_candidates);
        for (const std::uint32_t i : m_candidates)
            Divide(start + i, fulls, partials);
    }
}

void Sieve::Divide(std::uint32_t index, std::vector<Relation>& fulls,
                   std::vector<Relation>& partials)
{
    const long x = static_cast<long>(index) - static_cast<long>(m_parameters.halfInterval);
    mpz_mul_si(m_y.get_mpz_t(), m_a.get_mpz_t(), x);
    mpz_add(m_y.get_mpz_t(), m_y.get_mpz_t(), m_b.get_mpz_t());
    mpz_mul(m_g.get_mpz_t(), m_y.get_mpz_t(), m_y.get_mpz_t());
    mpz_sub(m_g.get_mpz_t(), m_g.get_mpz_t(), m_kN.get_mpz_t());
    mpz_divexact(m_g.get_mpz_t(), m_g.get_mpz_t(), m_a.get_mpz_t());
    if (mpz_sgn(m_g.get_mpz_t()) == 0)
        return;
    m_factors.clear();
    if (mpz_sgn(m_g.get_mpz_t()) < 0) {
        m_factors.push_back(0);
        mpz_neg(m_g.get_mpz_t(), m_g.get_mpz_t());
    }
    const auto twos = mpz_scan1(m_g.get_mpz_t(), 0);
    m_factors.insert(m_factors.end(), twos, 1);
    mpz_tdiv_q_2exp(m_g.get_mpz_t(), m_g.get_mpz_t(), twos);
    const std::size_t n = m_base.size();
    const std::uint32_t* prime = m_base.prime.data();
    m_hits.clear();
    FindHits({ prime, m_reciprocal.data(), m_root1.data(), m_root2.data() }, 2, n, index, m_hits);
    // The roots of the primes of A and k are not theirs: those are tested.
    std::erase_if(m_hits, [this](std::uint32_t i) { return m_special[i] != 0; });
    for (const std::uint32_t i : m_tested)
        if (mpz_divisible_ui_p(m_g.get_mpz_t(), prime[i]))
            m_hits.push_back(i);
    for (const std::uint32_t i : m_hits) {
        KELVARO_INVARIANT(mpz_divisible_ui_p(m_g.get_mpz_t(), prime[i]));
        do {
            mpz_divexact_ui(m_g.get_mpz_t(), m_g.get_mpz_t(), prime[i]);
            m_factors.push_back(i);
        } while (mpz_divisible_ui_p(m_g.get_mpz_t(), prime[i]));
    }
    m_factors.insert(m_factors.end(), m_aFactors.begin(), m_aFactors.end());
    std::uint64_t large[2] = { 1, 1 };
    if (mpz_cmp_ui(m_g.get_mpz_t(), 1) != 0 && !splitLeftover(large))
        return;
    auto& out = large[0] == 1 && large[1] == 1 ? fulls : partials;
    out.emplace_back();
    out.back().y = m_y;
    out.back().factors = m_factors;
    out.back().large[0] = large[0];
    out.back().large[1] = large[1];
}

/* What is left of g past the factor base, g > 1 and with no prime factor in
   the base: below the large-prime bound it is one large prime (the bound is
   below the square of the base's largest prime).  Below the double bound
   and composite, it is split by the word driver and kept when both primes
   are below the large-prime bound: a relation with two large primes.  */
bool Sieve::splitLeftover(std::uint64_t (&large)[2])
{
    if (mpz_sizeinbase(m_g.get_mpz_t(), 2) > 64)
        return false;
    const std::uint64_t g = mpz_get_ui(m_g.get_mpz_t());
    if (g < m_parameters.largePrimeBound) {
        large[1] = g;
        return true;
    }
    if (g >= m_parameters.doubleBound || IsPrime(g))
        return false;
    std::uint64_t primes[kMaxPrimeFactors];
    if (PrimeFactors(g, primes) != 2 || primes[1] >= m_parameters.largePrimeBound)
        return false;
    large[0] = primes[0];
    large[1] = primes[1];
    return true;
}

}  // namespace kelvaro::siqs
