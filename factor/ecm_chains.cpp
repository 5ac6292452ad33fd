#include "factor/ecm_chains.h"

#include "factor/contract.h"
#include "factor/prime_sieve.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kelvaro {

EcmChain ChainNear(std::uint32_t p)
{
    if (p <= kMaxStage1Bound)
        return kEcmChains[p];
    constexpr std::uint32_t kWindow = 24;
    const std::uint32_t centre = static_cast<std::uint32_t>(p * 0.6180339887498949 + 0.5);
    return BestChain(p, centre - kWindow, centre + kWindow);
}

namespace {

// The stage 2 layout for one D, filled prime by prime.
struct Stage2Layout {
    std::uint32_t d;
    std::vector<std::uint32_t> babies;
    std::vector<int> index;  // index[j]: j's place among babies, -1 when j is none
    std::uint32_t firstGiant = 0, lastGiant = 0;
    std::size_t words = 0;
    std::vector<std::uint64_t> pairs;
    std::uint64_t pairCount = 0;

    Stage2Layout(std::uint32_t dIn, std::uint32_t b1, std::uint32_t b2)
        : d(dIn)
        , index(dIn / 2, -1)
    {
        for (std::uint32_t j = 1; j < d / 2; j += 2)
            if (std::gcd(j, d) == 1) {
                index[j] = static_cast<int>(babies.size());
                babies.push_back(j);
            }
        words = (babies.size() + 63) / 64;
        firstGiant = (b1 + 1 + d / 2) / d;
        lastGiant = std::max(firstGiant, (b2 + d / 2) / d);
        pairs.assign(std::size_t(lastGiant - firstGiant + 1) * words, 0);
    }

    void add(std::uint64_t q)
    {
        const std::uint64_t m = (q + d / 2) / d;
        const std::uint64_t j = q > m * d ? q - m * d : m * d - q;
        const int b = index[j];
        std::uint64_t& word = pairs[(m - firstGiant) * words + std::size_t(b) / 64];
        const std::uint64_t bit = std::uint64_t(1) << (b % 64);
        pairCount += (word & bit) == 0;
        word |= bit;
    }

    /* Multiplications a lane spends on stage 2 with this D: the odd multiples
       up to D / 2 (an addition, 6, each) and the baby steps' common Z (4
       each), the giant steps (an addition and 4 for their common Z) with the
       baby steps scaled once per block, and one a pair.  */
    double cost() const
    {
        const double giants = lastGiant - firstGiant + 1;
        const double blocks = std::ceil(giants / kEcmGiantBlock);
        return 6.0 * d / 4 + 4.0 * babies.size() + 10.0 * giants + blocks * babies.size() +
            static_cast<double>(pairCount);
    }
};

}  // namespace

EcmWidePlan MakeEcmWidePlan(std::uint32_t b1, std::uint32_t b2)
{
    EcmWidePlan plan;
    plan.b1 = b1;
    plan.b2 = std::max(b1, b2);
    PrimeWalker primes;
    std::uint64_t p = primes.Next();
    for (; p <= b1; p = primes.Next()) {
        const std::uint32_t prime = static_cast<std::uint32_t>(p);
        const EcmChain chain = prime == 2 ? EcmChain {} : ChainNear(prime);
        for (std::uint64_t power = prime; power <= b1; power *= prime)
            plan.stage1.push_back({ prime, chain });
    }
    // Every D whose baby steps stay below B1 (a prime below D / 2 would need
    // the giant step 0).
    std::vector<Stage2Layout> layouts;
    for (const std::uint32_t d : { 30u, 210u, 2310u })
        if (d / 2 <= b1)
            layouts.emplace_back(d, b1, plan.b2);
    KELVARO_PRECONDITION(!layouts.empty());
    for (; p != 0 && p <= plan.b2; p = primes.Next())
        for (Stage2Layout& layout : layouts)
            layout.add(p);
    Stage2Layout& best = *std::min_element(
        layouts.begin(), layouts.end(),
        [](const Stage2Layout& a, const Stage2Layout& b) { return a.cost() < b.cost(); });
    plan.d = best.d;
    plan.babies = std::move(best.babies);
    plan.firstGiant = best.firstGiant;
    plan.giants = best.lastGiant - best.firstGiant + 1;
    plan.words = best.words;
    plan.pairs = std::move(best.pairs);
    plan.pairCount = best.pairCount;
    return plan;
}

}  // namespace kelvaro
