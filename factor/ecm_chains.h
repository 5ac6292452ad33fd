#pragma once

/* What the elliptic-curve stages compute with, fixed at compile time: the
   differential addition chains of stage 1 and the pairs of stage 2.

   Stage 1 multiplies by each prime up to B1 with a differential chain.  With
   three points [u] P, [v] P and [v - u] P at hand, one addition gives
   [u + v] P, and the chain goes on either with (v, u + v), whose difference
   is u (step A), or with (u, u + v), whose difference is v (step B),
   starting from (1, 2).  Read backwards this is the subtractive Euclid
   algorithm: (u, v) came from (v - u, u) if v - u < u, else from (u, v - u),
   down to (1, 2) exactly when gcd(u, v) = 1.  So every r prime to p gives a
   chain ending at (r, p); the one with the fewest steps is kept (r near
   p / golden ratio, where the quotients are all 1, is about best).  A chain
   costs one doubling and about 1.5 additions per bit of p, against an
   addition and a doubling per bit for the Montgomery ladder: some 28 % fewer
   multiplications in stage 1.

   Stage 2 catches an order that is B1-smooth but for one prime q in
   (B1, B2].  With D = 60, every such q is m D + j or m D - j with j odd,
   prime to 60, below 30; a plan holds, for each giant step m, a byte whose
   bit i says that m D + j_i or m D - j_i is such a prime.  */

#include "factor/trial_division.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kelvaro {

struct EcmChain {
    std::uint32_t steps = 0;  // bit i set: the i-th step is B
    int length = 0;
};

// The chain that the Euclid walk back from (r, p) gives, or length 0 when r
// does not lead to (1, 2) within 32 steps.
constexpr EcmChain ChainFrom(std::uint32_t r, std::uint32_t p)
{
    std::uint32_t u = r, v = p, backward = 0;
    int length = 0;
    while (!(u == 1 && v == 2) && length < 32 && u != 0 && u < v) {
        if (v - u < u) {
            const std::uint32_t previous = v - u;
            v = u;
            u = previous;
        } else if (v - u > u) {
            backward |= std::uint32_t(1) << length;
            v -= u;
        } else {
            break;  // v = 2u with u > 1: r and p share u
        }
        ++length;
    }
    EcmChain chain;
    if (u == 1 && v == 2) {
        chain.length = length;
        for (int i = 0; i < length; ++i)
            if ((backward >> i) & 1)
                chain.steps |= std::uint32_t(1) << (length - 1 - i);
    }
    return chain;
}

// The shortest chain to p over every r in [first, last].
constexpr EcmChain BestChain(std::uint32_t p, std::uint32_t first, std::uint32_t last)
{
    EcmChain best;
    for (std::uint32_t r = first; r <= last && r < p; ++r) {
        const EcmChain chain = ChainFrom(r, p);
        if (chain.length != 0 && (best.length == 0 || chain.length < best.length))
            best = chain;
    }
    return best;
}

constexpr EcmChain BestChain(std::uint32_t p) { return BestChain(p, 1, p - 1); }

// For large p only the r near p / golden ratio are tried; length 0 when none
// of them fits (the caller then uses the ladder).
EcmChain ChainNear(std::uint32_t p);

inline constexpr std::uint32_t kMaxStage1Bound = 256;

inline constexpr auto kEcmChains = [] {
    std::array<EcmChain, kMaxStage1Bound + 1> chains {};
    for (std::uint32_t p = 3; p <= kMaxStage1Bound; p += 2) {
        if (!IsSmallPrime(p))
            continue;
        chains[p] = BestChain(p);
        if (chains[p].length > 32)
            throw "no chain fits the step bits";  // stops the constant evaluation
    }
    return chains;
}();

// The baby steps j: odd, prime to D = 60, below D / 2.
inline constexpr std::uint32_t kEcmD = 60;
inline constexpr std::uint32_t kEcmBaby[8] = { 1, 7, 11, 13, 17, 19, 23, 29 };

struct EcmPlan {
    static constexpr std::size_t kMaxGiants = 256;
    std::uint32_t b1 = 0;
    std::uint32_t giants = 0;
    std::uint8_t pairs[kMaxGiants + 1] {};
};

constexpr EcmPlan MakeEcmPlan(std::uint32_t b1, std::uint32_t b2)
{
    EcmPlan plan;
    if (b1 > kMaxStage1Bound)
        throw "B1 past the table of chains";  // stops the constant evaluation
    plan.b1 = b1;
    plan.giants = (b2 + kEcmD / 2) / kEcmD;
    if (plan.giants > EcmPlan::kMaxGiants)
        throw "B2 too large for the table";
    for (std::uint32_t m = 1; m <= plan.giants; ++m)
        for (int i = 0; i < 8; ++i) {
            const std::uint32_t above = m * kEcmD + kEcmBaby[i], below = m * kEcmD - kEcmBaby[i];
            if ((above > b1 && above <= b2 && IsSmallPrime(above)) ||
                (below > b1 && below <= b2 && IsSmallPrime(below)))
                plan.pairs[m] |= static_cast<std::uint8_t>(1u << i);
        }
    return plan;
}

/* A plan for factors past a word's reach, built when first needed: the primes
   up to B1 with their powers, each with its chain, and the stage 2 pairs up to
   B2 from a sieve.

   Past a word B2 is hundreds of times B1, and stage 2 is a walk of giant
   steps m D against every baby step j < D / 2 prime to D.  With D = 2310 =
   2 3 5 7 11 every m D +- j is prime to the primes up to 11, so a pair
   stands for two candidates that are each prime about 4.8 times as often as
   a random odd number: many pairs cover two primes at once.  A smaller D
   (210) costs fewer baby steps and suits a small B2; the plan takes the D
   whose estimated multiplications are fewest.  */
// Giant steps brought to one Z together (see EcmStage2).
inline constexpr std::uint32_t kEcmGiantBlock = 32;

struct EcmWidePlan {
    struct Step {
        std::uint32_t prime;
        EcmChain chain;  // length 0: by the ladder
    };
    std::uint32_t b1 = 0;
    std::uint32_t b2 = 0;
    std::vector<Step> stage1;  // 2 stands for one doubling
    std::uint32_t d = 0;
    std::vector<std::uint32_t> babies;  // the j, odd, prime to d, below d / 2, increasing
    std::uint32_t firstGiant = 0;       // m of the first giant step with a pair
    std::uint32_t giants = 0;           // how many giant steps from firstGiant
    std::size_t words = 0;              // 64-bit words of each giant step's bits
    // Bit b of giant step g (m = firstGiant + g): m d +- babies[b] is a prime
    // in (B1, B2]; words per giant step.
    std::vector<std::uint64_t> pairs;
    std::uint64_t pairCount = 0;

    bool hasPair(std::uint32_t giant, std::size_t baby) const
    {
        return (pairs[giant * words + baby / 64] >> (baby % 64)) & 1;
    }
};

EcmWidePlan MakeEcmWidePlan(std::uint32_t b1, std::uint32_t b2);

}  // namespace kelvaro
