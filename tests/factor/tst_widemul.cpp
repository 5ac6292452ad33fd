/*
 * Checks the 64-by-64-bit multiply to a 128-bit hi:lo pair and the 128-by-64-bit divide, both in
 * the kelvaro::portable form and in the form kelvaro:: itself picks. Two fixed tables give exact
 * products, quotients and remainders. A seeded random test then compares the portable form with
 * the picked one and, where the compiler has a 128-bit type, with that type too. It also checks
 * each division by rebuilding the dividend as q times d plus r. MulHigh and ModWide are checked
 * only against the tables.
 */
#include "factor/widemul.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

using kelvaro::Wide;

// One row: a times b must give hi as the upper 64 bits and lo as the lower 64 bits of the product.
struct Product {
    std::uint64_t a, b, hi, lo;
};

// Products worked out independently (arbitrary-precision arithmetic), chosen
// where the column carries of the 32-bit-halves method are largest.
constexpr Product kProducts[] = {
    { 0x0u, 0x0u, 0x0u, 0x0u },
    { 0x1u, 0x1u, 0x0u, 0x1u },
    { 0xffffffffffffffffu, 0xffffffffffffffffu, 0xfffffffffffffffeu, 0x1u },  // (2^64 - 1)^2
    { 0x100000000u, 0x100000000u, 0x1u, 0x0u },
    { 0xffffffffu, 0xffffffffu, 0x0u, 0xfffffffe00000001u },
    { 0x8000000000000000u, 0x2u, 0x1u, 0x0u },
    { 0xffffffffffffffffu, 0x2u, 0x1u, 0xfffffffffffffffeu },
    { 0xffffffff00000000u, 0xffffffff00000000u, 0xfffffffe00000001u, 0x0u },
    { 0x2386f26fc10000u, 0x2386f26fc10000u, 0x4ee2d6d415bu, 0x85acef8100000000u },  // 10^16 squared
    { 0xffffffffu, 0xffffffff00000000u, 0xfffffffeu, 0x100000000u },
    { 0xffffffffffffffc5u, 0xffffffffffffffc5u, 0xffffffffffffff8au,
      0xd99u },  // largest 64-bit prime
    { 0x8000000080000000u, 0x8000000080000000u, 0x4000000080000000u, 0x4000000000000000u },
};

struct Division {
    std::uint64_t hi, lo, d, quotient, remainder;
};

// Every row keeps hi below d, so the quotient fits in 64 bits. For example, 1:0 divided by 2 is
// 2^64 / 2, which gives quotient 0x8000000000000000 and remainder 0.
constexpr Division kDivisions[] = {
    { 0x0u, 0x0u, 0x1u, 0x0u, 0x0u },
    { 0x0u, 0xffffffffffffffffu, 0x1u, 0xffffffffffffffffu, 0x0u },
    { 0xfffffffffffffffeu, 0xffffffffffffffffu, 0xffffffffffffffffu, 0xffffffffffffffffu,
      0xfffffffffffffffeu },
    { 0x0u, 0xffffffffffffffffu, 0xffffffffffffffffu, 0x1u, 0x0u },
    { 0x1u, 0x0u, 0x2u, 0x8000000000000000u, 0x0u },
    { 0x0u, 0x7bu, 0x100000000u, 0x0u, 0x7bu },
    { 0xffffffffu, 0xffffffffffffffffu, 0x100000000u, 0xffffffffffffffffu, 0xffffffffu },
    { 0x100000000u, 0x0u, 0x100000001u, 0xffffffff00000000u, 0x100000000u },
    { 0x0u, 0x1u, 0x3u, 0x0u, 0x1u },
    { 0x7fffffffffffffffu, 0xffffffffffffffffu, 0x8000000000000000u, 0xffffffffffffffffu,
      0x7fffffffffffffffu },
    { 0x8000u, 0x0u, 0x800000000001u, 0xffffffffu, 0x7fff00000001u },
    { 0x7fffffff00000000u, 0x0u, 0x8000000000000001u, 0xfffffffdfffffffeu, 0x200000002u },
    { 0x7fffffffffffffffu, 0x0u, 0x8000000000007fffu, 0xffffffffffff0000u, 0x7fff0000u },
    { 0x3u, 0x0u, 0x4u, 0xc000000000000000u, 0x0u },
    { 0xfffffffeu, 0xffffffffu, 0xffffffffffffffffu, 0xfffffffeu, 0x1fffffffdu },
};

TEST(WideMul, KnownProductsOnEveryBranch)
{
    for (const Product& c : kProducts) {
        const Wide plain = kelvaro::portable::MulWide(c.a, c.b);
        const Wide chosen = kelvaro::MulWide(c.a, c.b);
        EXPECT_EQ(plain.hi, c.hi) << c.a << " * " << c.b;
        EXPECT_EQ(plain.lo, c.lo) << c.a << " * " << c.b;
        EXPECT_EQ(chosen.hi, c.hi) << c.a << " * " << c.b;
        EXPECT_EQ(chosen.lo, c.lo) << c.a << " * " << c.b;
        EXPECT_EQ(kelvaro::MulHigh(c.a, c.b), c.hi) << c.a << " * " << c.b;
    }
}

TEST(WideMul, KnownDivisionsOnEveryBranch)
{
    for (const Division& c : kDivisions) {
        // Remainders start at all ones, a value no row expects, so a divide that never writes its
        // remainder fails the check.
        std::uint64_t plainRemainder = ~std::uint64_t(0);
        std::uint64_t chosenRemainder = ~std::uint64_t(0);
        EXPECT_EQ(kelvaro::portable::DivWide(c.hi, c.lo, c.d, plainRemainder), c.quotient)
            << c.hi << ":" << c.lo << " / " << c.d;
        EXPECT_EQ(plainRemainder, c.remainder) << c.hi << ":" << c.lo << " / " << c.d;
        EXPECT_EQ(kelvaro::DivWide(c.hi, c.lo, c.d, chosenRemainder), c.quotient)
            << c.hi << ":" << c.lo << " / " << c.d;
        EXPECT_EQ(chosenRemainder, c.remainder) << c.hi << ":" << c.lo << " / " << c.d;
        // ModWide must give the same remainder the two divides give.
        EXPECT_EQ(kelvaro::ModWide(c.hi, c.lo, c.d), c.remainder);
    }
}

// Operands of every size, many with long runs of ones or zeros, where a digit
// estimate in the long division needs its corrections.
std::uint64_t awkward(std::mt19937_64& rng)
{
    // A random shift of 0 to 63 makes operands of every width, from the full 64 bits down to a
    // single bit.
    const std::uint64_t bits = rng() >> (rng() % 64);
    switch (rng() % 4) {
    case 0:
        return bits;
    case 1:
        return ~bits;
    case 2:
        // Forces the high half to all ones and leaves the low half random.
        return bits | 0xFFFFFFFF00000000u;
    default:
        // Keeps the high half and leaves the low half as just 1, a long run of zeros.
        return (bits & 0xFFFFFFFF00000000u) | 1;
    }
}

TEST(WideMul, PlainBranchAgreesWithTheChosenOneAndWithItself)
{
    // A fixed seed makes any failing pair come back on every run.
    std::mt19937_64 rng(0x77696465u);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t a = awkward(rng), b = awkward(rng);
        const Wide plain = kelvaro::portable::MulWide(a, b);
        const Wide chosen = kelvaro::MulWide(a, b);
        ASSERT_EQ(plain.hi, chosen.hi) << a << " * " << b;
        ASSERT_EQ(plain.lo, chosen.lo) << a << " * " << b;
#if defined(__SIZEOF_INT128__)
        __extension__ typedef unsigned __int128 U128;
        const U128 t = static_cast<U128>(a) * b;
        ASSERT_EQ(plain.hi, static_cast<std::uint64_t>(t >> 64)) << a << " * " << b;
        ASSERT_EQ(plain.lo, static_cast<std::uint64_t>(t)) << a << " * " << b;
#endif

        std::uint64_t d = awkward(rng);
        // A zero divisor is replaced by 1, because division by zero has no result.
        if (d == 0)
            d = 1;
        // Taking hi modulo d keeps hi below d, the condition under which the quotient fits in 64
        // bits.
        const std::uint64_t hi = awkward(rng) % d, lo = awkward(rng);
        std::uint64_t plainRemainder = 0, chosenRemainder = 0;
        const std::uint64_t q = kelvaro::portable::DivWide(hi, lo, d, plainRemainder);
        ASSERT_EQ(kelvaro::DivWide(hi, lo, d, chosenRemainder), q) << hi << ":" << lo << " / " << d;
        ASSERT_EQ(chosenRemainder, plainRemainder) << hi << ":" << lo << " / " << d;
        // q d + r rebuilds the dividend, with r < d.
        ASSERT_LT(plainRemainder, d);
        const Wide back = kelvaro::portable::MulWide(q, d);
        // Adding r may wrap the low word. With back.lo 0xffffffffffffffff and r 2, low is 1, which
        // is below back.lo, so one carry goes into the high word.
        const std::uint64_t low = back.lo + plainRemainder;
        ASSERT_EQ(low, lo) << hi << ":" << lo << " / " << d;
        ASSERT_EQ(back.hi + (low < back.lo ? 1 : 0), hi) << hi << ":" << lo << " / " << d;
    }
}

}  // namespace
