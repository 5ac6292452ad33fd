#include "factor/ecm_chains.h"

#include <algorithm>

namespace kelvaro {

EcmChain ChainNear(std::uint32_t p)
{
    if (p <= kMaxStage1Bound)
        return kEcmChains[p];
    constexpr std::uint32_t kWindow = 24;
    const std::uint32_t centre = static_cast<std::uint32_t>(p * 0.6180339887498949 + 0.5);
    return BestChain(p, centre - kWindow, centre + kWindow);
}

EcmWidePlan MakeEcmWidePlan(std::uint32_t b1, std::uint32_t b2)
{
    EcmWidePlan plan;
    plan.b1 = b1;
    plan.giants = (b2 + kEcmD / 2) / kEcmD;
    const std::uint32_t top = plan.giants * kEcmD + kEcmD;
    // composite[i]: 2i + 1 is composite.
    std::vector<bool> composite(top / 2 + 1, false);
    for (std::uint32_t p = 3; p * p <= top; p += 2)
        if (!composite[p / 2])
            for (std::uint32_t q = p * p; q <= top; q += 2 * p)
                composite[q / 2] = true;
    auto isPrime = [&](std::uint32_t v) {
        return v == 2 || (v % 2 == 1 && v > 1 && !composite[v / 2]);
    };

    for (std::uint32_t p = 2; p <= b1; ++p) {
        if (!isPrime(p))
            continue;
        const EcmChain chain = p == 2 ? EcmChain {} : ChainNear(p);
        for (std::uint64_t power = p; power <= b1; power *= p)
            plan.stage1.push_back({ p, chain });
    }
    plan.pairs.assign(plan.giants + 1, 0);
    for (std::uint32_t m = 1; m <= plan.giants; ++m)
        for (int i = 0; i < 8; ++i) {
            const std::uint32_t above = m * kEcmD + kEcmBaby[i], below = m * kEcmD - kEcmBaby[i];
            if ((above > b1 && above <= b2 && isPrime(above)) ||
                (below > b1 && below <= b2 && isPrime(below)))
                plan.pairs[m] |= static_cast<std::uint8_t>(1u << i);
        }
    return plan;
}

}  // namespace kelvaro
