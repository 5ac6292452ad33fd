#include "factor/factorise.h"
#include "factor/gmp.h"
#include "factor/siqs.h"
#include "factor/siqs_base.h"
#include "factor/siqs_matrix.h"
#include "factor/siqs_sieve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using kelvaro::QuadraticSieveFactor;

// The first prime above a random number in [4, 10) 10^(digits-1) drawn from
// `seed`: a product of two such has exactly the sum of their digits.
mpz_class SeededPrime(unsigned digits, unsigned long seed)
{
    gmp_randclass random(gmp_randinit_default);
    random.seed(seed);
    mpz_class unit, p;
    mpz_ui_pow_ui(unit.get_mpz_t(), 10, digits - 1);
    p = random.get_z_range(6 * unit) + 4 * unit;
    mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
    return p;
}

// Checks that the answer for n is a proper factor.
::testing::AssertionResult IsProperFactor(const std::optional<mpz_class>& factor,
                                          const mpz_class& n)
{
    if (!factor)
        return ::testing::AssertionFailure() << "no factor found";
    if (*factor <= 1 || *factor >= n || !mpz_divisible_p(n.get_mpz_t(), factor->get_mpz_t()))
        return ::testing::AssertionFailure() << factor->get_str() << " is not a proper factor";
    return ::testing::AssertionSuccess();
}

TEST(QuadraticSieve, SplitsSemiprimesOfEverySize)
{
    struct Case {
        unsigned digitsP, digitsQ;
        unsigned long seed;
    };
    const Case cases[] = {
        { 6, 6, 1 },     // 12 digits, near the smallest the sieve takes
        { 8, 9, 2 },     // 17 digits
        { 10, 10, 3 },   // 20 digits
        { 11, 12, 4 },   // 23 digits
        { 13, 13, 5 },   // 26 digits
        { 15, 15, 6 },   // 30 digits
        { 16, 17, 7 },   // 33 digits
        { 18, 18, 8 },   // 36 digits
        { 19, 19, 9 },   // 38 digits
        { 20, 20, 10 },  // 40 digits
        { 12, 28, 11 },  // 40 digits, unbalanced
        { 21, 21, 12 },  // 42 digits
    };
    for (const Case& c : cases) {
        const mpz_class p = SeededPrime(c.digitsP, c.seed),
                        q = SeededPrime(c.digitsQ, c.seed + 1000);
        const mpz_class n = p * q;
        SCOPED_TRACE(n.get_str());
        ASSERT_EQ(n.get_str().size(), c.digitsP + c.digitsQ);
        const std::optional<mpz_class> d = QuadraticSieveFactor(n);
        ASSERT_TRUE(IsProperFactor(d, n));
        EXPECT_TRUE(*d == p || *d == q);
    }
}

TEST(QuadraticSieve, SplitsKnownSemiprimes)
{
    struct Case {
        const char* name;
        const char* p;
        const char* q;
    };
    const Case cases[] = {
        { "smallest primes the domain allows", "100003", "100019" },
        { "twin primes above 10^9", "1000000007", "1000000009" },
        { "45 digits", "5000000000000000000231", "70000000000000000000673" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mpz_class p(c.p), q(c.q), n = p * q;
        const std::optional<mpz_class> d = QuadraticSieveFactor(n);
        ASSERT_TRUE(IsProperFactor(d, n));
        EXPECT_TRUE(*d == p || *d == q);
    }
}

TEST(QuadraticSieve, SplitsProductsOfThreePrimes)
{
    for (const unsigned long seed : { 21ul, 22ul }) {
        const mpz_class n =
            SeededPrime(10, seed) * SeededPrime(11, seed + 100) * SeededPrime(12, seed + 200);
        SCOPED_TRACE(n.get_str());
        EXPECT_TRUE(IsProperFactor(QuadraticSieveFactor(n), n));
    }
}

TEST(QuadraticSieve, SameNumberSameAnswer)
{
    const mpz_class n = SeededPrime(17, 31) * SeededPrime(17, 32);
    const auto first = QuadraticSieveFactor(n);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(QuadraticSieveFactor(n), first);
}

// The report of a run adds up: enough relations for the factor base, a
// filtered matrix no larger than what was found, a time for each step.
TEST(QuadraticSieve, ReportAccountsForTheRun)
{
    const mpz_class n = SeededPrime(20, 41) * SeededPrime(20, 42);
    kelvaro::QuadraticSieveReport report;
    report.matrixRows = 12345;  // a stale value must not survive
    ASSERT_TRUE(IsProperFactor(QuadraticSieveFactor(n, nullptr, 1, &report), n));
    EXPECT_GT(report.factorBase, 50u);
    EXPECT_GT(report.largePrimeBound, report.largestPrime);
    EXPECT_GT(report.fullRelations + report.cycles, report.factorBase);
    EXPECT_LE(report.cycles, report.partials);
    EXPECT_GT(report.matrixRows, 0u);
    EXPECT_LE(report.matrixRows, report.fullRelations + report.cycles);
    EXPECT_LE(report.matrixColumns, report.factorBase);
    EXPECT_GE(report.matrixEntries, report.matrixRows);
    EXPECT_GT(report.sieveSeconds, 0);
    EXPECT_GE(report.linearAlgebraSeconds, 0);
}

// Outside its domain (odd composite, not a power, no prime factor below
// 10^5) the answer is nothing or a proper factor, never a wrong one.
TEST(QuadraticSieve, OutsideItsDomainNeverWrong)
{
    struct Case {
        const char* name;
        const char* n;
        bool factorExpected;
    };
    const Case cases[] = {
        { "zero", "0", false },
        { "one", "1", false },
        { "small prime", "99991", false },
        { "2^61 - 1, prime", "2305843009213693951", false },
        { "2^127 - 1, prime", "170141183460469231731687303715884105727", false },
        { "even", "340282366920938463463374607431768211458", true },
        { "square of a prime", "100000000000000001020000000000000002601", true },
        { "cube of a prime", "1000000000000000000002700000000000000000002430000000000000000000729",
          true },
        { "factor 3, in the factor base", "50999999999999993751737208463360524507", true },
        { "factor 99989, past the factor base", "399956000000000000000000000000000001899791",
          true },
        { "small factor 99991 squared", "9998200081", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mpz_class n(c.n);
        const auto factor = QuadraticSieveFactor(n);
        if (c.factorExpected)
            EXPECT_TRUE(IsProperFactor(factor, n));
        else
            EXPECT_FALSE(factor.has_value());
    }
}

TEST(QuadraticSieve, SplitsOnSeveralThreads)
{
    // Balanced and unbalanced products of two primes and one of three, on
    // two and three threads (more threads than the test machine's cores).
    struct Case {
        unsigned digitsP, digitsQ, digitsR;  // digitsR 0: two primes
        unsigned long seed;
    };
    const Case cases[] = {
        { 8, 9, 0, 41 },     // 17 digits: few A to share between the sieves
        { 15, 15, 0, 42 },   // 30 digits
        { 18, 18, 0, 43 },   // 36 digits
        { 14, 26, 0, 44 },   // 40 digits, unbalanced
        { 21, 21, 0, 45 },   // 42 digits
        { 22, 23, 0, 46 },   // 45 digits
        { 12, 13, 14, 47 },  // 39 digits, three primes
    };
    for (const unsigned threads : { 2u, 3u }) {
        for (const Case& c : cases) {
            mpz_class n = SeededPrime(c.digitsP, c.seed) * SeededPrime(c.digitsQ, c.seed + 1000);
            if (c.digitsR != 0)
                n *= SeededPrime(c.digitsR, c.seed + 2000);
            SCOPED_TRACE(n.get_str() + " on " + std::to_string(threads) + " threads");
            EXPECT_TRUE(IsProperFactor(QuadraticSieveFactor(n, nullptr, threads), n));
        }
    }
}

// Notes whether the sieve reported, and never stops the search.
class SieveSeen : public kelvaro::FactorProgress {
public:
    void Report(kelvaro::FactorMethod method, std::uint64_t, std::uint64_t) override
    {
        sieved = sieved || method == kelvaro::FactorMethod::QuadraticSieve;
    }
    bool Cancelled() override { return false; }
    bool sieved = false;
};

// The whole factorisation does not depend on the threads: the primes found
// on two and three are those found on one, and multiply to n.
TEST(QuadraticSieve, FactorisationTheSameOnEveryThreadCount)
{
    const mpz_class numbers[] = {
        SeededPrime(23, 71) * SeededPrime(23, 72),                        // 46 digits
        SeededPrime(14, 73) * SeededPrime(15, 74) * SeededPrime(16, 75),  // 45 digits
    };
    for (const mpz_class& n : numbers) {
        SCOPED_TRACE(n.get_str());
        const kelvaro::Natural natural = kelvaro::ToNatural(n);
        const kelvaro::FactorResult one = kelvaro::Factorise(natural, nullptr, 1);
        ASSERT_TRUE(one.Complete());
        mpz_class product = 1;
        for (const kelvaro::PrimePower& power : one.primes)
            for (std::uint32_t i = 0; i < power.exponent; ++i)
                product *= kelvaro::ToMpz(power.prime);
        EXPECT_EQ(product, n);
        for (const unsigned threads : { 2u, 3u }) {
            SieveSeen progress;
            const kelvaro::FactorResult many = kelvaro::Factorise(natural, &progress, threads);
            EXPECT_TRUE(progress.sieved) << "the curves split it before the sieve ran";
            EXPECT_TRUE(many.Complete());
            EXPECT_EQ(many.primes, one.primes) << threads << " threads";
        }
    }
}

// Records where and when it is called, and cancels from a given report on.
class CancellingProgress : public kelvaro::FactorProgress {
public:
    explicit CancellingProgress(std::size_t cancelAt)
        : m_cancelAt(cancelAt)
    {
    }
    void Report(kelvaro::FactorMethod method, std::uint64_t work, std::uint64_t goal) override
    {
        Note();
        EXPECT_EQ(method, kelvaro::FactorMethod::QuadraticSieve);
        EXPECT_LE(work, goal + 1000);
        ++reports;
        if (cancelled)
            ++reportsAfterCancel;
    }
    bool Cancelled() override
    {
        Note();
        if (reports >= m_cancelAt && !cancelled) {
            cancelled = true;
            cancelledAt = std::chrono::steady_clock::now();
        }
        return cancelled;
    }

    std::size_t reports = 0;
    std::size_t reportsAfterCancel = 0;
    bool cancelled = false;
    bool otherThread = false;
    std::chrono::steady_clock::time_point cancelledAt;

private:
    void Note() { otherThread = otherThread || std::this_thread::get_id() != m_caller; }

    std::size_t m_cancelAt;
    std::thread::id m_caller = std::this_thread::get_id();
};

TEST(QuadraticSieve, CancelStopsEveryThread)
{
    // 50 digits: far more polynomials than the 20 reports before the cancel.
    const mpz_class n = SeededPrime(25, 51) * SeededPrime(25, 52);
    for (const unsigned threads : { 1u, 2u, 3u }) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        CancellingProgress progress(20);
        const auto factor = QuadraticSieveFactor(n, &progress, threads);
        const auto returned = std::chrono::steady_clock::now();
        EXPECT_FALSE(factor.has_value());
        ASSERT_TRUE(progress.cancelled);
        EXPECT_EQ(progress.reportsAfterCancel, 0u);
        EXPECT_FALSE(progress.otherThread) << "progress called from a sieving thread";
        // The workers end within a polynomial each: milliseconds, even in a
        // debug build on a busy machine; a worker left running would take
        // the whole sieve's time.
        EXPECT_LT(returned - progress.cancelledAt, std::chrono::seconds(2));
    }
}

// Sieves of one kN that differ in their part never share a polynomial:
// the values y = Ax + B they find are disjoint, while the same part twice
// repeats them (so the check can fail).
TEST(QuadraticSieve, SievesOfDifferentPartsShareNoPolynomial)
{
    namespace siqs = kelvaro::siqs;
    const mpz_class n = SeededPrime(20, 61) * SeededPrime(20, 62);
    const std::uint32_t k = siqs::ChooseMultiplier(n);
    const mpz_class kN = n * k;
    siqs::FactorBase base;
    ASSERT_FALSE(siqs::BuildFactorBase(kN, k, n, 600, base).has_value());
    siqs::SieveParameters parameters {};
    parameters.halfInterval = 16384;
    parameters.blockSize = 32768;
    parameters.smallPrimeBound = 30;
    parameters.largePrimeBound = base.prime.back() * 40;
    parameters.doubleBound = 0;
    parameters.allowance = std::log2(parameters.largePrimeBound) + 7.0;

    // Every |y| of the first polynomials of sieve `part` of `parts`.
    const auto values = [&](std::uint32_t part, std::uint32_t parts) {
        siqs::Sieve sieve(kN, base, parameters, 12345, part, parts);
        std::vector<siqs::Relation> fulls, partials;
        for (int i = 0; i < 200 && sieve.NextPolynomial(); ++i)
            sieve.Run(fulls, partials);
        std::set<std::string> ys;
        for (const auto* relations : { &fulls, &partials })
            for (const siqs::Relation& relation : *relations)
                ys.insert(mpz_class(abs(relation.y)).get_str());
        return ys;
    };
    const std::set<std::string> first = values(0, 2), second = values(1, 2);
    ASSERT_GT(first.size(), 100u);
    ASSERT_GT(second.size(), 100u);
    std::vector<std::string> common;
    std::set_intersection(first.begin(), first.end(), second.begin(), second.end(),
                          std::back_inserter(common));
    EXPECT_TRUE(common.empty()) << common.size() << " values found by both";
    EXPECT_EQ(values(0, 2), first);
}

using kelvaro::siqs::FindDependencies;

// Every set must be nonempty, increasing and leave every column even.
void ExpectDependencies(const std::vector<std::vector<std::uint32_t>>& rows, std::size_t columns,
                        const std::vector<std::vector<std::size_t>>& sets)
{
    for (const auto& set : sets) {
        ASSERT_FALSE(set.empty());
        std::vector<unsigned> parity(columns, 0);
        for (std::size_t i = 0; i < set.size(); ++i) {
            ASSERT_LT(set[i], rows.size());
            if (i > 0) {
                ASSERT_LT(set[i - 1], set[i]);
            }
            for (const std::uint32_t c : rows[set[i]])
                parity[c] ^= 1;
        }
        for (std::size_t c = 0; c < columns; ++c)
            EXPECT_EQ(parity[c], 0u) << "column " << c;
    }
}

TEST(Gf2Dependencies, HandMadeRows)
{
    struct Case {
        const char* name;
        std::vector<std::vector<std::uint32_t>> rows;
        std::size_t columns;
        std::vector<std::vector<std::size_t>> expected;
    };
    const Case cases[] = {
        // Row 0 holds column 3 alone: it can join no set; rows 1 and 2 cancel.
        { "singleton row dropped", { { 0, 3 }, { 0, 1 }, { 1, 0 } }, 4, { { 1, 2 } } },
        // A square on its own (every exponent even) is a set by itself.
        { "square row", { { 2, 2, 5, 5 }, { 1, 4 } }, 6, { { 0 } } },
        { "three make one", { { 0, 1 }, { 1, 2 }, { 0, 2 } }, 3, { { 0, 1, 2 } } },
        { "independent rows", { { 0 }, { 1 }, { 0, 1, 2 } }, 3, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindDependencies(c.rows, c.columns, 10), c.expected);
        // Asking for every dependency there is.
        EXPECT_EQ(FindDependencies(c.rows, c.columns, SIZE_MAX), c.expected);
    }
}

TEST(Gf2Dependencies, RandomRowsGiveAtLeastRowsMinusColumns)
{
    // 300 rows over 240 columns: at least 60 dependencies, each of them
    // genuine; a row with a unique column is in none of them.
    std::uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(state >> 33);
    };
    constexpr std::size_t kColumns = 240;
    std::vector<std::vector<std::uint32_t>> rows(300);
    for (auto& row : rows)
        for (int i = 0; i < 12; ++i)
            row.push_back(next() % (kColumns - 1));
    rows[17].push_back(kColumns - 1);
    const auto sets = FindDependencies(rows, kColumns, 100);
    EXPECT_GE(sets.size(), 60u);
    ExpectDependencies(rows, kColumns, sets);
    for (const auto& set : sets)
        EXPECT_EQ(std::count(set.begin(), set.end(), 17u), 0);
    EXPECT_EQ(FindDependencies(rows, kColumns, 5).size(), 5u);
}

#ifdef KELVARO_CONTRACTS
// Builds with contracts check that every column lies below the count given.
TEST(Gf2DependenciesDeathTest, ColumnPastTheCountTripsTheCheck)
{
    const std::vector<std::vector<std::uint32_t>> rows { { 0, 5 }, { 0, 5 } };
    EXPECT_DEATH(FindDependencies(rows, 3, 1), "columnCount");
}
#endif

}  // namespace
