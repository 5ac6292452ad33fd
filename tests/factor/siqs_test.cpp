#include "factor/siqs.h"
#include "factor/siqs_matrix.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using kelvaro::Natural;
using kelvaro::QuadraticSieveFactor;

// A GMP integer that cleans up after itself.
class Integer {
public:
    Integer() { mpz_init(m_value); }
    explicit Integer(const char* decimal) { mpz_init_set_str(m_value, decimal, 10); }
    Integer(const Integer&) = delete;
    Integer& operator=(const Integer&) = delete;
    ~Integer() { mpz_clear(m_value); }
    mpz_ptr get() { return m_value; }
    mpz_srcptr get() const { return m_value; }

private:
    mpz_t m_value;
};

Natural ToNatural(mpz_srcptr z)
{
    std::vector<std::uint64_t> limbs((mpz_sizeinbase(z, 2) + 63) / 64);
    std::size_t count = 0;
    mpz_export(limbs.data(), &count, -1, sizeof(std::uint64_t), 0, 0, z);
    return Natural::FromLimbs(limbs.data(), count);
}

std::string Decimal(mpz_srcptr z)
{
    std::string text(mpz_sizeinbase(z, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, z);
    text.resize(text.find('\0'));
    return text;
}

// The first prime above a random number in [4, 10) 10^(digits-1) drawn from
// `seed`: a product of two such has exactly the sum of their digits.
void SeededPrime(mpz_ptr p, unsigned digits, unsigned long seed)
{
    gmp_randstate_t state;
    gmp_randinit_default(state);
    gmp_randseed_ui(state, seed);
    Integer unit;
    mpz_ui_pow_ui(unit.get(), 10, digits - 1);
    mpz_mul_ui(p, unit.get(), 6);
    mpz_urandomm(p, state, p);
    mpz_addmul_ui(p, unit.get(), 4);
    mpz_nextprime(p, p);
    gmp_randclear(state);
}

// Checks that the answer for n is a proper factor; on success it is left in d.
::testing::AssertionResult IsProperFactor(const std::optional<Natural>& factor, mpz_srcptr n,
                                          mpz_ptr d)
{
    if (!factor)
        return ::testing::AssertionFailure() << "no factor found";
    mpz_set_str(d, factor->ToDecimal().c_str(), 10);
    if (mpz_cmp_ui(d, 1) <= 0 || mpz_cmp(d, n) >= 0 || !mpz_divisible_p(n, d))
        return ::testing::AssertionFailure() << factor->ToDecimal() << " is not a proper factor";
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
    Integer p, q, n, d;
    for (const Case& c : cases) {
        SeededPrime(p.get(), c.digitsP, c.seed);
        SeededPrime(q.get(), c.digitsQ, c.seed + 1000);
        mpz_mul(n.get(), p.get(), q.get());
        SCOPED_TRACE(Decimal(n.get()));
        ASSERT_EQ(Decimal(n.get()).size(), c.digitsP + c.digitsQ);
        ASSERT_TRUE(IsProperFactor(QuadraticSieveFactor(ToNatural(n.get())), n.get(), d.get()));
        EXPECT_TRUE(mpz_cmp(d.get(), p.get()) == 0 || mpz_cmp(d.get(), q.get()) == 0);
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
    Integer n, d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Integer p(c.p), q(c.q);
        mpz_mul(n.get(), p.get(), q.get());
        ASSERT_TRUE(IsProperFactor(QuadraticSieveFactor(ToNatural(n.get())), n.get(), d.get()));
        EXPECT_TRUE(mpz_cmp(d.get(), p.get()) == 0 || mpz_cmp(d.get(), q.get()) == 0);
    }
}

TEST(QuadraticSieve, SplitsProductsOfThreePrimes)
{
    Integer p, q, r, n, d;
    for (const unsigned long seed : { 21ul, 22ul }) {
        SeededPrime(p.get(), 10, seed);
        SeededPrime(q.get(), 11, seed + 100);
        SeededPrime(r.get(), 12, seed + 200);
        mpz_mul(n.get(), p.get(), q.get());
        mpz_mul(n.get(), n.get(), r.get());
        SCOPED_TRACE(Decimal(n.get()));
        EXPECT_TRUE(IsProperFactor(QuadraticSieveFactor(ToNatural(n.get())), n.get(), d.get()));
    }
}

TEST(QuadraticSieve, SameNumberSameAnswer)
{
    Integer p, q, n;
    SeededPrime(p.get(), 17, 31);
    SeededPrime(q.get(), 17, 32);
    mpz_mul(n.get(), p.get(), q.get());
    const auto first = QuadraticSieveFactor(ToNatural(n.get()));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(QuadraticSieveFactor(ToNatural(n.get())), first);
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
    Integer n, d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(mpz_set_str(n.get(), c.n, 10), 0);
        const auto factor = QuadraticSieveFactor(ToNatural(n.get()));
        if (c.factorExpected)
            EXPECT_TRUE(IsProperFactor(factor, n.get(), d.get()));
        else
            EXPECT_FALSE(factor.has_value());
    }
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

#ifndef NDEBUG
// Debug builds check that every column lies below the count given.
TEST(Gf2DependenciesDeathTest, ColumnPastTheCountTripsTheCheck)
{
    const std::vector<std::vector<std::uint32_t>> rows { { 0, 5 }, { 0, 5 } };
    EXPECT_DEATH(FindDependencies(rows, 3, 1), "columnCount");
}
#endif

}  // namespace
