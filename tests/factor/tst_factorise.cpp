#include "factor/factorise.h"
#include "factor/montgomery_word.h"
#include "factor/notation.h"
#include "factor/primality.h"
#include "factor/small_factor_table.h"
#include "tests/factor/reference_factors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using kelvaro::test::ReferenceFactors;
using kelvaro::test::ReferenceIsPrime;
using Strings = std::vector<std::string>;
using Numbers = std::vector<std::uint64_t>;

constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();

Numbers fastFactors(std::uint64_t n)
{
    Numbers calls;
    kelvaro::Factorise(n, [&calls](std::uint64_t p) { calls.push_back(p); });
    return calls;
}

// --- The list ESEGUI shows, for the numbers that matter ---------------------

struct Row {
    const char* name;
    std::uint64_t n;
    Strings entries;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.n; }

class ExpectedRows : public ::testing::TestWithParam<Row> { };

TEST_P(ExpectedRows, EntriesInListOrder)
{
    const Row& row = GetParam();
    EXPECT_EQ(kelvaro::PowerEntries(kelvaro::Factorise(row.n)), row.entries);
}

INSTANTIATE_TEST_SUITE_P(
    Factorisation, ExpectedRows,
    ::testing::Values(
        Row { "zero", 0, {} }, Row { "one", 1, {} }, Row { "two", 2, { "2" } },
        Row { "four_cofactor_merges", 4, { "2^2" } }, Row { "eight", 8, { "2^3" } },
        Row { "twelve", 12, { "2^2", "3" } }, Row { "twentyfive", 25, { "5^2" } },
        Row { "fortynine", 49, { "7^2" } }, Row { "prime97", 97, { "97" } },
        Row { "n360", 360, { "2^3", "3^2", "5" } }, Row { "n1001", 1001, { "7", "11", "13" } },
        Row { "n65536", 65536, { "2^16" } },
        Row { "ten_to_15", 1000000000000000ull, { "2^15", "5^15" } },
        Row { "two_to_53_plus_1", 9007199254740993ull, { "3", "107", "28059810762433" } },
        Row { "largest_prime_below_1e16", 9999999999999937ull, { "9999999999999937" } },
        Row { "sixteen_nines",
              9999999999999999ull,
              { "3^2", "11", "17", "73", "101", "137", "5882353" } },
        Row { "largest_prime_below_2_to_53", 9007199254740881ull, { "9007199254740881" } },
        Row { "max_uint64", kMax64, { "3", "5", "17", "257", "641", "65537", "6700417" } },
        Row { "largest_64bit_prime", 18446744073709551557ull, { "18446744073709551557" } },
        Row { "two_to_63", 9223372036854775808ull, { "2^63" } }),
    [](const ::testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

TEST(Factorise, ProductLineIsTheClipboardLine)
{
    EXPECT_EQ(kelvaro::ProductLine(kelvaro::Factorise(360)), "2^3*3^2*5");
    EXPECT_EQ(kelvaro::ProductLine(kelvaro::Factorise(9999999999999999ull)),
              "3^2*11*17*73*101*137*5882353");
    EXPECT_EQ(kelvaro::ProductLine(kelvaro::Factorise(97)), "97");
    EXPECT_EQ(kelvaro::ProductLine(kelvaro::Factorise(1)), "");
}

// --- IntegerSqrt, IsPrime ------------------------------------------

TEST(IntegerSqrt, FloorAtSquaresAndTheirNeighbours)
{
    struct Case {
        std::uint64_t n, root;
    };
    const Case cases[] = {
        { 0, 0 },
        { 1, 1 },
        { 3, 1 },
        { 4, 2 },
        { 99, 9 },
        { 100, 10 },
        { 9999999999999999ull, 99999999 },
        { 10000000000000000ull, 100000000 },
        { 9007199136250225ull, 94906265 },  // 94906265^2, just below 2^53
        { 9007199136250224ull, 94906264 },
        { 18446744065119617025ull, 4294967295ull },  // (2^32 - 1)^2
        { 18446744065119617024ull, 4294967294ull },
        { kMax64, 4294967295ull },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kelvaro::IntegerSqrt(c.n), c.root) << c.n;
}

TEST(IsPrime, StrongPseudoprimesAndPrimes)
{
    struct Case {
        std::uint64_t n;
        bool prime;
    };
    const Case cases[] = {
        { 0, false },
        { 1, false },
        { 2, true },
        { 37, true },
        { 41, true },
        { 561, false },            // Carmichael
        { 1681, false },           // 41^2, first square past the small-prime table
        { 2047, false },           // strong pseudoprime to base 2
        { 3215031751ull, false },  // to bases 2, 3, 5, 7
        { 4294967291ull, true },
        { 4759123141ull, false },           // to bases 2, 7, 61: where the short base set stops
        { 341550071728321ull, false },      // to bases 2 .. 17
        { 137438953471ull, false },         // 2^37 - 1, to base 2, as every composite 2^p - 1
        { 576460752303423487ull, false },   // 2^59 - 1
        { 1000000016000000063ull, false },  // 1000000007 * 1000000009
        { 999999999999999989ull, true },
        { 3825123056546413051ull, false },  // to bases 2 .. 23
        { 9999999999999937ull, true },
        { 2305843009213693951ull, true },  // 2^61 - 1
        { 18446744073709551557ull, true },
        { kMax64, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kelvaro::IsPrime(c.n), c.prime) << c.n;
}

TEST(IsStrongLucasProbablePrime, PseudoprimesPrimesAndSquares)
{
    struct Case {
        std::uint64_t n;
        bool passes;
    };
    const Case cases[] = {
        { 0, false },
        { 1, false },
        { 2, true },
        { 4, false },
        { 9, false },        // square: no D has Jacobi symbol -1
        { 1018081, false },  // 1009^2
        { 5459, true },      // strong Lucas pseudoprimes (Selfridge's parameters)
        { 5777, true },
        { 10877, true },
        { 16109, true },
        { 18971, true },
        { 2047, false },             // strong pseudoprime to base 2 only
        { 137438953471ull, false },  // 2^37 - 1, likewise
        { 9999999999999937ull, true },
        { 2305843009213693951ull, true },
        { 18446744073709551557ull, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kelvaro::IsStrongLucasProbablePrime(c.n), c.passes) << c.n;
    for (std::uint64_t n : { 5459ull, 5777ull, 10877ull, 16109ull, 18971ull })
        EXPECT_FALSE(kelvaro::IsPrime(n)) << n;
}

TEST(IsStrongLucasProbablePrime, EveryPrimePassesAndFiveCompositesBelow20000)
{
    Numbers composites;
    for (std::uint64_t n = 3; n < 20000; n += 2) {
        const bool prime = ReferenceIsPrime(n);
        const bool passes = kelvaro::IsStrongLucasProbablePrime(n);
        if (prime)
            ASSERT_TRUE(passes) << n;
        else if (passes)
            composites.push_back(n);
    }
    EXPECT_EQ(composites, (Numbers { 5459, 5777, 10877, 16109, 18971 }));
}

// --- The fast path against the plain loop -------------------------------------

std::mt19937_64& rng()
{
    static std::mt19937_64 engine(0x6b656c7661726fULL);
    return engine;
}

std::uint64_t uniform(std::uint64_t low, std::uint64_t high)  // inclusive
{
    return std::uniform_int_distribution<std::uint64_t>(low, high)(rng());
}

// Primes established by the reference loop, which is cheap below 10^8.
std::uint64_t referencePrimeIn(std::uint64_t low, std::uint64_t high)
{
    for (;;) {
        const std::uint64_t p = uniform(low, high) | 1;
        if (p <= high && ReferenceIsPrime(p))
            return p;
    }
}

TEST(FastPath, RandomBelow1e16MatchesReference)
{
    // About 20 ms of reference divisions per number on average.
    for (int i = 0; i < 400; ++i) {
        const std::uint64_t n = uniform(0, 9999999999999999ull);
        ASSERT_EQ(fastFactors(n), ReferenceFactors(n)) << n;
    }
}

TEST(FastPath, SmallNumbersMatchReference)
{
    // Every value through the trial bound and well past its square.
    for (std::uint64_t n = 0; n < 2000000; ++n)
        ASSERT_EQ(fastFactors(n), ReferenceFactors(n)) << n;
}

TEST(FastPath, ProductsOfTwoEightDigitPrimes)
{
    for (int i = 0; i < 1000; ++i) {
        std::uint64_t p = referencePrimeIn(40000000, 100000000);
        std::uint64_t q = referencePrimeIn(40000000, 100000000);
        if (p > q)
            std::swap(p, q);
        ASSERT_EQ(fastFactors(p * q), (Numbers { p, q })) << p << " * " << q;
    }
}

TEST(FastPath, SemiprimesAbove2To60)
{
    // Past 16 digits the walk keeps every residue fully reduced.
    for (int i = 0; i < 40; ++i) {
        std::uint64_t p = referencePrimeIn(1ull << 30, (1ull << 32) - 1);
        std::uint64_t q = referencePrimeIn(1ull << 30, (1ull << 32) - 1);
        if (p > q)
            std::swap(p, q);
        if (p * q < (1ull << 60))
            continue;
        ASSERT_EQ(fastFactors(p * q), (Numbers { p, q })) << p << " * " << q;
        ASSERT_EQ(fastFactors(q * q), (Numbers { q, q })) << q << "^2";
    }
}

TEST(FastPath, ProductsAcrossTheSizesOfTheCurveStages)
{
    // Two or three primes of the given bit lengths, balanced and lopsided, so
    // that every size band of the curves (and the rho tried before them) has
    // to split something, with factors that rho's first rounds rarely find.
    struct Sizes {
        int bits[3];
    };
    const Sizes table[] = {
        { { 17, 17, 0 } }, { { 17, 23, 0 } },  { { 20, 20, 0 } },  { { 18, 30, 0 } },
        { { 22, 22, 0 } }, { { 24, 24, 0 } },  { { 17, 40, 0 } },  { { 26, 27, 0 } },
        { { 21, 36, 0 } }, { { 29, 29, 0 } },  { { 30, 32, 0 } },  { { 32, 32, 0 } },
        { { 18, 44, 0 } }, { { 17, 18, 19 } }, { { 18, 20, 24 } },
    };
    for (const Sizes& sizes : table) {
        for (int i = 0; i < 12; ++i) {
            Numbers primes;
            std::uint64_t n = 1;
            for (int bits : sizes.bits) {
                if (bits == 0)
                    continue;
                const std::uint64_t p = referencePrimeIn(std::uint64_t(1) << (bits - 1),
                                                         (std::uint64_t(1) << bits) - 1);
                primes.push_back(p);
                n *= p;
            }
            std::sort(primes.begin(), primes.end());
            ASSERT_EQ(fastFactors(n), primes) << n;
        }
    }
}

TEST(FastPath, SquaresAndCubesOfPrimes)
{
    for (int i = 0; i < 500; ++i) {
        const std::uint64_t p = referencePrimeIn(1000, 100000000);
        ASSERT_EQ(fastFactors(p * p), (Numbers { p, p })) << p << "^2";
        const std::uint64_t r = referencePrimeIn(1000, 215443);  // r^3 < 10^16
        ASSERT_EQ(fastFactors(r * r * r), (Numbers { r, r, r })) << r << "^3";
        const std::uint64_t s =
            referencePrimeIn(1000, 100000);  // s^2 r: three factors past the bound
        const Numbers expected = s <= r ? Numbers { s, s, r } : Numbers { r, s, s };
        ASSERT_EQ(fastFactors(s * s * r), expected) << s << "^2 * " << r;
    }
}

TEST(FastPath, PrimePowersUpTo64Bits)
{
    for (std::uint64_t p : { 2ull, 3ull, 5ull, 7ull, 997ull, 1009ull, 65537ull, 4294967291ull }) {
        std::uint64_t power = 1;
        for (std::size_t k = 1; power <= kMax64 / p; ++k) {
            power *= p;
            ASSERT_EQ(fastFactors(power), Numbers(k, p)) << p << "^" << k;
        }
    }
}

TEST(FastPath, SixteenDigitPrimesMatchReference)
{
    // The reference needs about 5 * 10^7 divisions for each of these.
    int found = 0;
    for (int tries = 0; tries < 2000 && found < 4; ++tries) {
        const std::uint64_t n = uniform(1000000000000000ull, 9999999999999999ull) | 1;
        const Numbers fast = fastFactors(n);
        if (fast.size() != 1)
            continue;
        ASSERT_EQ(fast, ReferenceFactors(n)) << n;
        ++found;
    }
    EXPECT_EQ(found, 4) << "too few 16-digit numbers came out prime";
}

TEST(SmallFactorTable, PrimeFactorsAsTheEngineWritesThem)
{
    using kelvaro::SmallFactorTable;
    constexpr std::uint32_t kSegment = SmallFactorTable::kSegment;
    SmallFactorTable table;
    EXPECT_EQ(table.Covered(), 0u);
    std::uint64_t ours[kelvaro::kMaxPrimeFactors];
    std::uint64_t engine[kelvaro::kMaxPrimeFactors];
    const auto check = [&](std::uint32_t n) {
        const std::size_t count = table.Factor(n, ours);
        ASSERT_EQ(count, kelvaro::PrimeFactors(n, engine)) << n;
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(ours[i], engine[i]) << n;
    };
    // Every number of the first segment; then three segments sieved onto
    // it, and the rest to the bound: the numbers about each segment's edge,
    // the last ones and a sample between.
    table.Grow(kSegment - 1);
    ASSERT_EQ(table.Covered(), kSegment);
    for (std::uint32_t n = 0; n < kSegment; ++n)
        ASSERT_NO_FATAL_FAILURE(check(n));
    table.Grow(3 * kSegment + 5);
    ASSERT_EQ(table.Covered(), 4 * kSegment);
    table.Grow(SmallFactorTable::kBound - 1);
    ASSERT_EQ(table.Covered(), SmallFactorTable::kBound);
    for (std::uint32_t edge = kSegment; edge <= SmallFactorTable::kBound; edge += kSegment)
        for (std::uint32_t n = edge - 500; n < std::min(edge + 500, SmallFactorTable::kBound); ++n)
            ASSERT_NO_FATAL_FAILURE(check(n));
    for (std::uint32_t n = kSegment + 1; n < SmallFactorTable::kBound; n += 997)
        ASSERT_NO_FATAL_FAILURE(check(n));
}

}  // namespace
