// The curves on AVX-512 IFMA: the arithmetic of every limb count against
// GMP, the stages against the curves on MontgomeryLimbs, and a round that
// finds a factor.  Where the processor lacks the instructions they cannot
// run; there each checks instead that the plan never picks the vectors.
#include "factor/ecm.h"
#include "factor/ecm_vector.h"
#include "factor/gmp.h"
#include "factor/montgomery_limbs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>

namespace {

using namespace kelvaro;

#define FALL_BACK_WITHOUT_VECTORS()                                                                \
    if (!EcmVectorSupported()) {                                                                   \
        EXPECT_FALSE(EcmVectorPays((mpz_class(1) << 200) + 1)) << "vectors chosen without IFMA";   \
        return;                                                                                    \
    }

mpz_class twoTo(unsigned bits) { return mpz_class(1) << bits; }

mpz_class primeAbove(const mpz_class& from)
{
    mpz_class p;
    mpz_nextprime(p.get_mpz_t(), from.get_mpz_t());
    return p;
}

mpz_class mod(const mpz_class& x, const mpz_class& n)
{
    mpz_class r;
    mpz_fdiv_r(r.get_mpz_t(), x.get_mpz_t(), n.get_mpz_t());
    return r;
}

// Odd moduli that take L limbs: the largest (2^(52 L - 4) - 1), one of
// the top width drawn at random, and one just past L - 1 limbs.
std::array<mpz_class, 3> moduliOf(std::size_t limbs, gmp_randclass& random)
{
    const unsigned top = static_cast<unsigned>(52 * limbs - 4);
    const unsigned low = static_cast<unsigned>(std::max<std::size_t>(52 * limbs - 55, 129));
    return { twoTo(top) - 1, (twoTo(top - 1) + random.get_z_bits(top - 1)) | 1,
             (twoTo(low) + random.get_z_bits(low)) | 1 };
}

/* For each modulus, eight lanes of operands: the edges (0, 1, n - 1 and
   the largest each operation takes, 4n - 1 into mul, 2n - 1 into add and
   sub) and random values below those bounds.  mul is checked as
   a b R^-1 mod n and below 2n, add and sub exactly (a + b, a - b + 2n).  */
template <std::size_t L> void checkArithmetic()
{
    using Arith = VectorMontgomery<L>;
    using Lanes = typename Arith::Lanes;
    gmp_randclass random(gmp_randinit_mt);
    random.seed(static_cast<unsigned long>(L));
    for (const mpz_class& n : moduliOf(L, random)) {
        ASSERT_EQ(EcmVectorLimbs(n), L) << n;
        const Arith arith(n);
        const mpz_class r = twoTo(static_cast<unsigned>(52 * L));
        mpz_class rInverse;
        mpz_invert(rInverse.get_mpz_t(), r.get_mpz_t(), n.get_mpz_t());
        for (int trial = 0; trial < 20; ++trial) {
            // Bound b: edges first, then random values below b.
            auto pick = [&](const mpz_class& bound, int lane) -> mpz_class {
                switch ((trial + lane) % 8) {
                case 0:
                    return 0;
                case 1:
                    return 1;
                case 2:
                    return n - 1;
                case 3:
                    return bound - 1;
                default:
                    return random.get_z_range(bound);
                }
            };
            Lanes a4, b4, a2, b2;
            for (int i = 0; i < kVectorLanes; ++i) {
                a4[i] = pick(4 * n, i);
                b4[i] = pick(4 * n, i + 3);
                a2[i] = pick(2 * n, i + 1);
                b2[i] = pick(2 * n, i + 5);
            }
            const auto product = arith.mul(Arith::Raw(a4), Arith::Raw(b4));
            const auto sum = arith.add(Arith::Raw(a2), Arith::Raw(b2));
            const auto difference = arith.sub(Arith::Raw(a2), Arith::Raw(b2));
            for (int i = 0; i < kVectorLanes; ++i) {
                const mpz_class held = arith.held(product, i);
                EXPECT_LT(held, 2 * n) << n << " lane " << i;
                EXPECT_EQ(mod(held, n), mod(a4[i] * b4[i] * rInverse, n))
                    << n << " " << a4[i] << " * " << b4[i];
                EXPECT_EQ(arith.held(sum, i), a2[i] + b2[i]) << n;
                EXPECT_EQ(arith.held(difference, i), a2[i] - b2[i] + 2 * n) << n;
            }
            // Into Montgomery form and back.
            Lanes x;
            for (int i = 0; i < kVectorLanes; ++i)
                x[i] = pick(n, i);
            const auto residue = arith.toResidue(x);
            for (int i = 0; i < kVectorLanes; ++i) {
                EXPECT_LT(arith.held(residue, i), n);
                EXPECT_EQ(arith.fromResidue(residue, i), x[i]);
            }
        }
    }
}

TEST(EcmVectorArithmetic, MatchesGmpOnEveryLimbCount)
{
    FALL_BACK_WITHOUT_VECTORS();
    checkArithmetic<3>();
    checkArithmetic<4>();
    checkArithmetic<5>();
    checkArithmetic<6>();
    checkArithmetic<7>();
    checkArithmetic<8>();
}

TEST(EcmVectorArithmetic, LimbsBySize)
{
    EXPECT_EQ(EcmVectorLimbs(twoTo(152) - 1), 3u);
    EXPECT_EQ(EcmVectorLimbs(twoTo(152) + 1), 4u);
    EXPECT_EQ(EcmVectorLimbs(twoTo(kEcmVectorMaxBits) - 1), 8u);
    EXPECT_EQ(EcmVectorLimbs(twoTo(kEcmVectorMaxBits) + 1), 0u);
}

/* The same curves on MontgomeryLimbs, four at a time, as EcmFactor sets
   them up: stage 1's point and stage 2's product of each must be the
   vectors' ones, exactly (the same operations mod n).  */
TEST(EcmVectorStages, SameAsTheScalarCurves)
{
    FALL_BACK_WITHOUT_VECTORS();
    const EcmWidePlan plan = MakeEcmWidePlan(300, 30000);
    // One modulus for each limb count, each a product of two primes.
    for (const unsigned bits : { 140u, 190u, 250u, 300u, 350u, 405u }) {
        const mpz_class n = primeAbove(twoTo(bits / 2) + 99) * primeAbove(twoTo(bits - bits / 2));
        const std::uint64_t first = 1000 + bits;
        const auto vector = EcmVectorStages(n, plan, first);
        const MontgomeryLimbs m(n);
        auto never = [] { return false; };
        for (std::uint64_t group = 0; group < kEcmVectorCurves / kEcmLanes; ++group) {
            EcmCurves<MontgomeryLimbs> curves { m, {}, {} };
            EcmPoints<MontgomeryLimbs::Residue> start;
            for (int l = 0; l < kEcmLanes; ++l) {
                const mpz_class sigma = static_cast<unsigned long>(first + group * kEcmLanes + l);
                const mpz_class u = sigma * sigma - 5, v = 4 * sigma;
                curves.a[l] = m.toResidue((v - u) * (v - u) * (v - u) * (3 * u + v));
                curves.c[l] = m.toResidue(16 * u * u * u * v);
                start[l] = { m.toResidue(u * u * u), m.toResidue(v * v * v) };
            }
            const auto q = EcmStage1(curves, start, plan, never);
            const auto product = EcmStage2(curves, q, plan, never);
            for (int l = 0; l < kEcmLanes; ++l) {
                const EcmVectorCurve& c = vector[group * kEcmLanes + l];
                EXPECT_EQ(c.x, m.fromResidue(q[l].x)) << bits << " curve " << group << l;
                EXPECT_EQ(c.z, m.fromResidue(q[l].z)) << bits << " curve " << group << l;
                EXPECT_EQ(c.product, m.fromResidue(product[l])) << bits << " curve " << group << l;
            }
        }
    }
}

bool neverHalt(void*) { return false; }

// A 12- or 15-digit prime times one of 40 or 80 digits, found within a few
// rounds at the 15-digit level's bounds.
TEST(EcmVectorRound, FindsAKnownFactor)
{
    FALL_BACK_WITHOUT_VECTORS();
    const EcmWidePlan plan = MakeEcmWidePlan(2000, 200000);
    const std::pair<const char*, unsigned> cases[] = { { "100000000003", 132 },
                                                       { "100000000000031", 266 } };
    for (const auto& [small, bits] : cases) {
        const mpz_class p(small);
        const mpz_class n = p * primeAbove(twoTo(bits) + 7);
        mpz_class found = 0;
        for (std::uint64_t sigma = 6; found == 0 && sigma < 6 + 8 * kEcmVectorCurves;
             sigma += kEcmVectorCurves)
            found = EcmVectorRound(n, plan, sigma, EcmHalt { neverHalt, nullptr });
        EXPECT_EQ(found, p) << n;
    }
}

// A halt asked within the round ends it with nothing, where the whole round
// finds the factor.
TEST(EcmVectorRound, HaltEndsTheRound)
{
    FALL_BACK_WITHOUT_VECTORS();
    const mpz_class p("100000000003");
    const mpz_class n = p * primeAbove(twoTo(132));
    const EcmWidePlan plan = MakeEcmWidePlan(2000, 200000);
    ASSERT_EQ(EcmVectorRound(n, plan, 6, EcmHalt { neverHalt, nullptr }), p);
    int asked = 0;
    auto stopAtSecond = [](void* count) { return ++*static_cast<int*>(count) >= 2; };
    EXPECT_EQ(EcmVectorRound(n, plan, 6, EcmHalt { stopAtSecond, &asked }), 0);
    EXPECT_GE(asked, 2);
}

}  // namespace
