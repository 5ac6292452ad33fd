// The curves past a word: stage 2 on every arithmetic, the curves on several
// threads, and stops within stage 2.
#include "factor/ecm.h"
#include "factor/factorise.h"
#include "factor/gmp.h"
#include "factor/modular_gmp.h"
#include "factor/montgomery_double.h"
#include "factor/montgomery_limbs.h"
#include "factor/montgomery_word.h"
#include "factor/wide_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using namespace kelvaro;

std::uint64_t powMod(std::uint64_t b, std::uint64_t e, std::uint64_t p)
{
    std::uint64_t r = 1;
    for (b %= p; e != 0; e >>= 1, b = b * b % p)
        if (e & 1)
            r = r * b % p;
    return r;
}

std::uint64_t inverse(std::uint64_t a, std::uint64_t p) { return powMod(a, p - 2, p); }

/* The order of the group of points of Suyama's curve for sigma modulo the
   small prime p (below 2^31), by counting: B y^2 = x^3 + A x^2 + x with B
   chosen so that the start point x0 is on it, so #E = p + 1 + chi(B)
   sum_x chi(x^3 + A x^2 + x).  0 when the curve is singular mod p.  */
std::uint64_t suyamaOrder(std::uint64_t sigma, std::uint64_t p, const std::vector<bool>& square)
{
    const std::uint64_t u = (sigma * sigma + p - 5) % p, v = 4 * sigma % p;
    if (u == 0 || v == 0 || u == v)
        return 0;
    const std::uint64_t u3 = powMod(u, 3, p), v3 = powMod(v, 3, p);
    const std::uint64_t vu = (v + p - u) % p;
    const std::uint64_t a24 =
        powMod(vu, 3, p) * ((3 * u + v) % p) % p * inverse(16 * u3 % p * v % p, p) % p;
    const std::uint64_t a = (4 * a24 + p - 2) % p;
    if (a == 2 || a == p - 2)
        return 0;
    auto chi = [&](std::uint64_t y) -> int { return y == 0 ? 0 : square[y] ? 1 : -1; };
    auto f = [&](std::uint64_t x) { return (x * x % p * x + a * x % p * x + x) % p; };
    const std::uint64_t x0 = u3 * inverse(v3, p) % p;
    const int b = chi(f(x0));
    if (b == 0)
        return 0;
    long long sum = 0;
    for (std::uint64_t x = 0; x < p; ++x)
        sum += chi(f(x));
    return static_cast<std::uint64_t>(static_cast<long long>(p) + 1 + b * sum);
}

// The largest prime of m, and whether every prime power of m but that prime
// is at most b1 (the powers stage 1 takes).
struct Split {
    std::uint64_t largest = 1;
    bool restPowerSmooth = true;
};
Split split(std::uint64_t m, std::uint64_t b1)
{
    std::vector<std::uint64_t> powers;
    Split s;
    for (std::uint64_t d = 2; d * d <= m; ++d) {
        std::uint64_t power = 1;
        while (m % d == 0) {
            m /= d;
            power *= d;
        }
        if (power > 1) {
            powers.push_back(power);
            s.largest = d;
        }
    }
    if (m > 1) {
        powers.push_back(m);
        s.largest = std::max(s.largest, m);
    }
    bool skipped = false;
    for (const std::uint64_t power : powers) {
        if (power == s.largest && !skipped) {
            skipped = true;
            continue;
        }
        s.restPowerSmooth = s.restPowerSmooth && power <= b1;
    }
    return s;
}

/* Whether sigma's round has a curve modulo p whose order stage 2 alone
   completes (its own): B1-powersmooth but for one prime in (B1, B2]; and
   whether the other three lanes have a prime past B1 in theirs, so that
   stage 1 finds p on none of them.  */
struct RoundOrders {
    bool stage2Only = false;
    bool othersPastB1 = true;
};
RoundOrders roundOrders(std::uint64_t sigma, std::uint64_t p, std::uint32_t b1, std::uint32_t b2)
{
    std::vector<bool> square(p, false);
    for (std::uint64_t y = 1; y < p; ++y)
        square[y * y % p] = true;
    RoundOrders r;
    if (const std::uint64_t order = suyamaOrder(sigma, p, square); order != 0) {
        const Split own = split(order, b1);
        r.stage2Only = own.restPowerSmooth && own.largest > b1 && own.largest <= b2;
    }
    for (int lane = 1; lane < kEcmLanes; ++lane) {
        const std::uint64_t other = suyamaOrder(sigma + lane, p, square);
        r.othersPastB1 = r.othersPastB1 && other != 0 && split(other, b1).largest > b1;
    }
    return r;
}

mpz_class primeAbove(const mpz_class& from)
{
    mpz_class p;
    mpz_nextprime(p.get_mpz_t(), from.get_mpz_t());
    return p;
}

mpz_class twoTo(unsigned bits) { return mpz_class(1) << bits; }

template <class A> A arithmeticFor(const mpz_class& n);
template <> MontgomeryWord arithmeticFor(const mpz_class& n)
{
    return MontgomeryWord(mpz_get_ui(n.get_mpz_t()));
}
template <> MontgomeryDouble arithmeticFor(const mpz_class& n)
{
    const Natural v = ToNatural(n);
    return MontgomeryDouble(DoubleWord { v.Limbs()[1], v.Limbs()[0] });
}
template <> MontgomeryLimbs arithmeticFor(const mpz_class& n) { return MontgomeryLimbs(n); }
template <> ModularGmp arithmeticFor(const mpz_class& n) { return ModularGmp(n); }

template <class A> mpz_class toMpz(const typename A::Integer& x)
{
    if constexpr (std::is_same_v<typename A::Integer, std::uint64_t>) {
        return mpz_class(static_cast<unsigned long>(x));
    } else if constexpr (std::is_same_v<typename A::Integer, DoubleWord>) {
        const std::uint64_t limbs[2] = { x.lo, x.hi };
        return ToMpz(Natural::FromLimbs(limbs, 2));
    } else {
        return x;
    }
}

// A cofactor prime that puts p q in the arithmetic's width.
template <class A> unsigned cofactorBits()
{
    if constexpr (std::is_same_v<A, MontgomeryWord>)
        return 40;
    else if constexpr (std::is_same_v<A, MontgomeryDouble>)
        return 90;
    else if constexpr (std::is_same_v<A, MontgomeryLimbs>)
        return 200;
    else
        return 600;
}

struct Case {
    std::uint64_t p;
    std::uint32_t b1, b2;
    std::uint64_t sigma;  // found by a search over the orders roundOrders counts
};
// Bounds for which each D (30, 210, 2310) is the one taken.
constexpr Case kCases[] = { { 100003, 100, 4000, 14 },
                            { 100019, 200, 30000, 154 },
                            { 1000003, 1200, 400000, 50 } };

TEST(EcmStage2Cases, OrdersAsChosen)
{
    for (const Case& c : kCases) {
        const RoundOrders r = roundOrders(c.sigma, c.p, c.b1, c.b2);
        EXPECT_TRUE(r.stage2Only) << c.p;
        EXPECT_TRUE(r.othersPastB1) << c.p;
    }
}

template <class A> class EcmStage2Test : public ::testing::Test {
};
using Arithmetics = ::testing::Types<MontgomeryWord, MontgomeryDouble, MontgomeryLimbs, ModularGmp>;
TYPED_TEST_SUITE(EcmStage2Test, Arithmetics);

TYPED_TEST(EcmStage2Test, FindsWhatOnlyStage2Reaches)
{
    using A = TypeParam;
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const Case c = kCases[i];
        const EcmWidePlan plan = MakeEcmWidePlan(c.b1, c.b2);
        const std::uint64_t sigma = c.sigma;
        const mpz_class n = mpz_class(static_cast<unsigned long>(c.p)) *
            primeAbove(twoTo(cofactorBits<A>()) + 12345);
        const A arith = arithmeticFor<A>(n);
        auto planFor = [](const EcmWidePlan& kept) {
            return [&kept](std::uint64_t) -> const EcmWidePlan& { return kept; };
        };
        auto never = [](std::uint64_t) { return false; };
        auto goOn = [] { return false; };
        EcmWidePlan stage1 = plan;
        stage1.pairCount = 0;
        std::uint64_t first = sigma;
        EXPECT_EQ(toMpz<A>(EcmFactor<A>(arith, 1, planFor(stage1), never, goOn, first)), 0)
            << "d " << plan.d << " sigma " << sigma;
        first = sigma;
        EXPECT_EQ(toMpz<A>(EcmFactor<A>(arith, 1, planFor(plan), never, goOn, first)),
                  static_cast<unsigned long>(c.p))
            << "d " << plan.d << " sigma " << sigma;
    }
}

TEST(EcmPlan, TakesTheCheapestD)
{
    EXPECT_EQ(MakeEcmWidePlan(100, 4000).d, 30u);
    EXPECT_EQ(MakeEcmWidePlan(200, 30000).d, 210u);
    EXPECT_EQ(MakeEcmWidePlan(1200, 400000).d, 2310u);
}

// Every prime in (B1, B2] is m D +- j for a pair of the plan, and every pair
// stands for at least one such prime.
TEST(EcmPlan, PairsCoverThePrimesOfStage2)
{
    for (const auto& [b1, b2] : { std::pair { 100u, 4000u }, std::pair { 1200u, 400000u } }) {
        const EcmWidePlan plan = MakeEcmWidePlan(b1, b2);
        std::vector<bool> composite(b2 + plan.d, false);
        for (std::uint32_t d = 2; d * d < composite.size(); ++d)
            for (std::uint32_t m = d * d; m < composite.size(); m += d)
                composite[m] = true;
        std::vector<bool> covered(b2 + plan.d, false);
        for (std::uint32_t g = 0; g < plan.giants; ++g)
            for (std::size_t b = 0; b < plan.babies.size(); ++b)
                if (plan.hasPair(g, b)) {
                    const std::uint32_t m = plan.firstGiant + g, j = plan.babies[b];
                    const std::uint32_t above = m * plan.d + j, below = m * plan.d - j;
                    const bool abovePrime = above > b1 && above <= b2 && !composite[above];
                    const bool belowPrime = below > b1 && below <= b2 && !composite[below];
                    EXPECT_TRUE(abovePrime || belowPrime) << m << " " << j;
                    covered[above] = covered[below] = true;
                }
        for (std::uint32_t q = b1 + 1; q <= b2; ++q)
            if (!composite[q]) {
                EXPECT_TRUE(covered[q]) << q;
            }
    }
}

// A stop asked for within stage 2 ends it at that poll: the halt that says
// stop is the last one asked.
TEST(EcmStage2Stop, EndsAtThePollThatSaysStop)
{
    const mpz_class n = primeAbove(twoTo(150)) * primeAbove(twoTo(160));
    const MontgomeryLimbs arith(n);
    const EcmWidePlan plan = MakeEcmWidePlan(1200, 20000000);
    ASSERT_GT(plan.giants / kEcmGiantBlock, 100u);
    auto planFor = [&](std::uint64_t) -> const EcmWidePlan& { return plan; };
    auto never = [](std::uint64_t) { return false; };
    int asked = 0;
    // Stage 1 at B1 = 1200 is a few hundred steps, below one poll; stage 2
    // asks after its baby steps and after each block of giant steps.
    auto stopAtFourth = [&] { return ++asked >= 4; };
    std::uint64_t sigma = 6;
    EXPECT_EQ(EcmFactor<MontgomeryLimbs>(arith, 3, planFor, never, stopAtFourth, sigma), 0);
    // The fourth, after the second block, and once more by the round.
    EXPECT_EQ(asked, 5);
}

// Counts the calls and cancels after a given number; reports are only to come
// from the thread that called Factorise.
class CancelAfter : public FactorProgress {
public:
    explicit CancelAfter(int calls)
        : m_left(calls)
        , m_caller(std::this_thread::get_id())
    {
    }
    void Report(FactorMethod, std::uint64_t, std::uint64_t) override { check(); }
    bool Cancelled() override
    {
        check();
        return --m_left < 0;
    }
    bool otherThread = false;

private:
    void check() { otherThread = otherThread || std::this_thread::get_id() != m_caller; }
    int m_left;
    std::thread::id m_caller;
};

TEST(EcmThreads, SameFactorisationOnAnyThreadCount)
{
    // Factors of 12 to 15 digits that the curves find, with cofactors the
    // sieve splits at once.
    const mpz_class p12("100000000003"), p13("1000000000039"), p15("100000000000031");
    std::vector<Natural> table;
    table.push_back(ToNatural(p12 * p15 * primeAbove(twoTo(100))));
    table.push_back(ToNatural(p12 * p13 * p15 * primeAbove(twoTo(80))));
    table.push_back(ToNatural(p13 * p13 * primeAbove(twoTo(130))));
    for (const Natural& n : table) {
        CancelAfter never(1 << 30);
        const FactorResult one = Factorise(n, &never, 1);
        ASSERT_TRUE(one.Complete());
        for (const unsigned threads : { 2u, 3u }) {
            const FactorResult many = Factorise(n, &never, threads);
            EXPECT_TRUE(many.Complete());
            EXPECT_EQ(many.primes, one.primes) << threads;
        }
        EXPECT_FALSE(never.otherThread);
    }
}

TEST(EcmThreads, CancelStopsEveryThread)
{
    // Two primes of 40 digits: the curves do not finish before the cancel.
    const mpz_class n = primeAbove(twoTo(132)) * primeAbove(twoTo(133));
    for (const unsigned threads : { 1u, 2u }) {
        CancelAfter cancel(40);
        const FactorResult r = Factorise(ToNatural(n), &cancel, threads);
        ASSERT_EQ(r.unfactored.size(), 1u) << threads;
        EXPECT_EQ(r.unfactored[0], ToNatural(n));
        EXPECT_FALSE(cancel.otherThread);
    }
}

}  // namespace
