#pragma once

/* Lenstra's elliptic-curve method, as templates over the arithmetic.

   On a curve E over Z/nZ the same formulas work modulo every prime p | n,
   where the points form a group of some order #E(F_p) in
   [p + 1 - 2 sqrt p, p + 1 + 2 sqrt p].  If that order divides k, then [k] P
   is the neutral element modulo p, whose projective Z coordinate is 0 mod p,
   so p | gcd(Z, n); a curve whose order is smooth is found by chance, and
   another curve gives another order.

   Curves are in Montgomery form B y^2 = x^3 + A x^2 + x, on x : z alone:
     doubling  X2 = (x + z)^2 (x - z)^2,  Z2 = 4xz ((x - z)^2 + a24 4xz),
               with a24 = (A + 2) / 4,
     addition  of P, Q with P - Q = D known:
               X = Z_D ((x_P - z_P)(x_Q + z_Q) + (x_P + z_P)(x_Q - z_Q))^2,
               Z = X_D ((x_P - z_P)(x_Q + z_Q) - (x_P + z_P)(x_Q - z_Q))^2.
   a24 is kept as a fraction a / c by scaling both doubling outputs by c, which
   costs one multiplication a doubling and saves a modular inverse per curve.

   Suyama's family: for sigma > 5, u = sigma^2 - 5, v = 4 sigma, start at
   x : z = u^3 : v^3 on the curve with a24 = (v - u)^3 (3u + v) / (16 u^3 v).
   Its group order is divisible by 12 modulo every prime, which leaves the
   rest of the order 12 times more likely to be smooth.

   Stage 1 computes Q = [k] P with k the product of the largest powers of the
   primes up to B1 not above B1, by the chains of ecm_chains.h.  Stage 2 on
   a word (D = 60, a few hundred giant steps): a
   prime q = m D +- j in (B1, B2] with [q] Q = O (mod p) means
   [m D] Q = -/+ [j] Q, same x, so p divides X_m Z_j - X_j Z_m for the giant
   step R_m = [m D] Q and baby step [j] Q.  That is
   (X_m - X_j)(Z_m + Z_j) - X_m Z_m + X_j Z_j: with the two products at hand,
   one multiplication per pair and one to gather it into the running product,
   whose gcd with n is taken once at the end.  Past a word the giant and baby
   steps are first brought to one Z each, so that a pair costs one
   multiplication (EcmStage2 for an EcmWidePlan).

   Several curves run side by side, one lane each.  A step on one curve is a
   short chain of dependent multiplications that leaves the multiplier idle
   most of the time; the lanes are independent, so their chains overlap.  */

#include "factor/arithmetic.h"
#include "factor/contract.h"
#include "factor/ecm_chains.h"
#include "factor/montgomery_word.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace kelvaro {

inline constexpr int kEcmLanes = 4;

template <class Residue> struct EcmPoint {
    Residue x, z;
};

template <class Residue> using EcmPoints = std::array<EcmPoint<Residue>, kEcmLanes>;

/* Below 2^58 the curve arithmetic on one word skips its reductions, as the
   rho walk does below 2^60.  A product comes out of REDC in (0, 2n) (see
   LazyWalkWord); a sum of two such values is left below 4n, and a difference
   a - b is taken as a - b + 2n, in (0, 4n) when b < 2n.  The formulas only
   ever subtract a product (or a canonical residue), add at most three of
   them and multiply values below 8n, so every REDC input stays below
   64 n^2 < n 2^64.  Only congruences mod n reach the gcds.  */
struct LazyMontgomeryWord {
    using Residue = std::uint64_t;
    static constexpr std::uint64_t kLimit = std::uint64_t(1) << 58;
    std::uint64_t n;
    std::uint64_t ninv;

    explicit LazyMontgomeryWord(const MontgomeryWord& exact)
        : n(exact.modulus())
        , ninv(exact.inverse())
    {
        KELVARO_PRECONDITION(n < kLimit);
    }

    std::uint64_t mul(std::uint64_t a, std::uint64_t b) const
    {
        const Wide t = MulWide(a, b);
        KELVARO_INVARIANT(t.hi < n);  // REDC's input below n 2^64
        return t.hi - MulHigh(t.lo * ninv, n) + n;
    }
    std::uint64_t sqr(std::uint64_t a) const { return mul(a, a); }
    std::uint64_t add(std::uint64_t a, std::uint64_t b) const { return a + b; }
    std::uint64_t sub(std::uint64_t a, std::uint64_t b) const
    {
        KELVARO_INVARIANT(b < 2 * n);
        return a - b + 2 * n;
    }
};

template <class Arith> struct EcmCurves {
    using Residue = typename Arith::Residue;
    using Points = EcmPoints<Residue>;
    Arith m;
    Residue a[kEcmLanes], c[kEcmLanes];  // a24 = a / c on each lane

    Points twice(const Points& p) const
    {
        Points r;
        for (int l = 0; l < kEcmLanes; ++l) {
            const Residue sum = m.add(p[l].x, p[l].z), diff = m.sub(p[l].x, p[l].z);
            const Residue sum2 = m.sqr(sum), diff2 = m.sqr(diff);
            const Residue fourXz = m.sub(sum2, diff2);
            const Residue cDiff2 = m.mul(c[l], diff2);
            r[l] = { m.mul(sum2, cDiff2), m.mul(fourXz, m.add(cDiff2, m.mul(a[l], fourXz))) };
        }
        return r;
    }

    Points sum(const Points& p, const Points& q, const Points& difference) const
    {
        Points r;
        for (int l = 0; l < kEcmLanes; ++l) {
            const Residue u = m.mul(m.sub(p[l].x, p[l].z), m.add(q[l].x, q[l].z));
            const Residue v = m.mul(m.add(p[l].x, p[l].z), m.sub(q[l].x, q[l].z));
            const Residue plus = m.add(u, v), minus = m.sub(u, v);
            r[l] = { m.mul(difference[l].z, m.sqr(plus)), m.mul(difference[l].x, m.sqr(minus)) };
        }
        return r;
    }

    // [p] q on every lane for an odd prime p, by its chain.
    Points multiply(const Points& q, const EcmChain& chain) const
    {
        Points u = q, v = twice(q), difference = q;
        for (int i = 0; i < chain.length; ++i) {
            const Points next = sum(v, u, difference);
            if ((chain.steps >> i) & 1) {
                difference = v;
            } else {
                difference = u;
                u = v;
            }
            v = next;
        }
        return v;
    }

    // [k] q by the Montgomery ladder: [j] q and [j + 1] q, whose difference is q.
    Points ladder(const Points& q, std::uint32_t k) const { return ladderPair(q, k)[0]; }

    // [k] q and [k + 1] q, for k >= 1.
    std::array<Points, 2> ladderPair(const Points& q, std::uint32_t k) const
    {
        Points low = q, high = twice(q);
        for (int bit = std::bit_width(k) - 2; bit >= 0; --bit) {
            if ((k >> bit) & 1) {
                low = sum(high, low, q);
                high = twice(high);
            } else {
                high = sum(high, low, q);
                low = twice(low);
            }
        }
        return { low, high };
    }
};

// [k] P on every lane: the powers of 2 by doubling, the odd primes by chains.
// A word's stage 1 takes microseconds: nothing to halt.
template <class Curves, class Halt>
typename Curves::Points EcmStage1(const Curves& curves, const typename Curves::Points& p,
                                  const EcmPlan& plan, Halt&&)
{
    typename Curves::Points q = p;
    for (std::uint32_t power = 2; power <= plan.b1; power *= 2)
        q = curves.twice(q);
    for (std::uint32_t prime = 3; prime <= plan.b1; prime += 2) {
        if (kEcmChains[prime].length == 0)
            continue;
        for (std::uint32_t power = prime; power <= plan.b1; power *= prime)
            q = curves.multiply(q, kEcmChains[prime]);
    }
    return q;
}

// Stops early (with whatever it has) once halt() says so, asked every
// kEcmPollEvery steps.
inline constexpr std::size_t kEcmPollEvery = 512;

template <class Curves, class Halt>
typename Curves::Points EcmStage1(const Curves& curves, const typename Curves::Points& p,
                                  const EcmWidePlan& plan, Halt&& halt)
{
    typename Curves::Points q = p;
    std::size_t done = 0;
    for (const EcmWidePlan::Step& step : plan.stage1) {
        if (++done % kEcmPollEvery == 0 && halt())
            break;
        if (step.prime == 2)
            q = curves.twice(q);
        else if (step.chain.length != 0)
            q = curves.multiply(q, step.chain);
        else
            q = curves.ladder(q, step.prime);
    }
    return q;
}

// On each lane, the product of X_m Z_j - X_j Z_m over the plan's pairs and
// the lane's stage 1 Z.
template <class Curves, class Halt>
std::array<typename Curves::Residue, kEcmLanes>
EcmStage2(const Curves& curves, const typename Curves::Points& q, const EcmPlan& plan, Halt&& halt)
{
    using Residue = typename Curves::Residue;
    using Points = typename Curves::Points;
    const auto& m = curves.m;
    // Odd multiples 1, 3, ..., 31 of q, each from the one two below plus [2] q.
    Points odd[16];
    const Points q2 = curves.twice(q);
    odd[0] = q;
    odd[1] = curves.sum(q2, q, q);
    for (int i = 2; i < 16; ++i)
        odd[i] = curves.sum(odd[i - 1], q2, odd[i - 2]);
    Points baby[8];
    Residue babyXz[8][kEcmLanes];
    for (int i = 0; i < 8; ++i) {
        baby[i] = odd[kEcmBaby[i] / 2];
        for (int l = 0; l < kEcmLanes; ++l)
            babyXz[i][l] = m.mul(baby[i][l].x, baby[i][l].z);
    }
    const Points giant = curves.sum(odd[15], odd[14], q2);  // 31 q + 29 q

    std::array<Residue, kEcmLanes> product;
    for (int l = 0; l < kEcmLanes; ++l)
        product[l] = q[l].z;
    Points before = giant, r = giant;  // R_(m-1) (once m > 1) and R_m, from m = 1
    for (std::uint32_t step = 1; step <= plan.giants; ++step) {
        if (step % kEcmPollEvery == 0 && halt())
            break;
        if (const std::uint8_t mask = plan.pairs[step]; mask != 0) {
            Residue rXz[kEcmLanes];
            for (int l = 0; l < kEcmLanes; ++l)
                rXz[l] = m.mul(r[l].x, r[l].z);
            for (int i = 0; i < 8; ++i)
                if ((mask >> i) & 1)
                    for (int l = 0; l < kEcmLanes; ++l) {
                        const Residue cross =
                            m.mul(m.sub(r[l].x, baby[i][l].x), m.add(r[l].z, baby[i][l].z));
                        product[l] = m.mul(product[l], m.add(m.sub(cross, rXz[l]), babyXz[i][l]));
                    }
        }
        // R_2 by doubling: the addition formula needs a difference other than O.
        const Points next = step == 1 ? curves.twice(giant) : curves.sum(r, giant, before);
        before = r;
        r = next;
    }
    return product;
}

/* Brings count points x_i : z_i to one Z without an inverse: each x_i
   becomes x_i times the product of the other z, and that product of all of
   them is returned, so x_i / z_i = x_i' / Z.  Prefix products from the
   front, the suffix product from the back: four multiplications a point.  A
   z that is 0 mod p makes Z 0 mod p, which the stage's gcd then shows.  */
template <class A, class Residue>
Residue EcmCommonZ(const A& m, Residue* x, const Residue* z, std::size_t count, Residue* prefix)
{
    prefix[0] = z[0];
    for (std::size_t i = 1; i < count; ++i)
        prefix[i] = m.mul(prefix[i - 1], z[i]);
    if (count == 1)
        return z[0];
    Residue suffix = z[count - 1];
    x[count - 1] = m.mul(x[count - 1], prefix[count - 2]);
    for (std::size_t i = count - 1; i-- > 1;) {
        x[i] = m.mul(x[i], m.mul(prefix[i - 1], suffix));
        suffix = m.mul(suffix, z[i]);
    }
    x[0] = m.mul(x[0], suffix);
    return prefix[count - 1];
}

/* Stage 2 past a word.  The baby steps [j] Q (j in the plan's list) are
   brought to one Z, Z_b, and each block of kEcmGiantBlock giant steps
   R_m = [m D] Q to another, Z_g (EcmCommonZ).  Then x_m - x_j is
   (X_m' Z_b - X_j' Z_g) / (Z_b Z_g); with A_m = X_m' Z_b once per giant step
   and B_j = X_j' Z_g once per baby step and block, each pair costs one
   subtraction and the one multiplication that gathers it, for the one or two
   primes m D +- j it stands for.  halt() is asked once a block.  */
template <class Curves, class Halt>
std::array<typename Curves::Residue, kEcmLanes> EcmStage2(const Curves& curves,
                                                          const typename Curves::Points& q,
                                                          const EcmWidePlan& plan, Halt&& halt)
{
    using Residue = typename Curves::Residue;
    using Points = typename Curves::Points;
    const auto& m = curves.m;
    std::array<Residue, kEcmLanes> product;
    for (int l = 0; l < kEcmLanes; ++l)
        product[l] = q[l].z;
    if (plan.pairCount == 0)
        return product;
    const std::size_t babies = plan.babies.size();
    constexpr std::size_t kBlock = kEcmGiantBlock;
    // Lane l's values of baby step b at [l * babies + b].
    std::vector<Residue> babyX(kEcmLanes * babies), babyZ(kEcmLanes * babies),
        babyB(kEcmLanes * babies), prefix(std::max(babies, kBlock));
    auto keep = [&](std::size_t b, const Points& point) {
        for (int l = 0; l < kEcmLanes; ++l) {
            babyX[l * babies + b] = point[l].x;
            babyZ[l * babies + b] = point[l].z;
        }
    };

    // The odd multiples of Q up to D / 2 (odd), each from the one two below
    // plus [2] Q; the baby steps among them are kept.
    const Points q2 = curves.twice(q);
    Points before = q, odd = curves.sum(q2, q, q);  // [1] Q and [3] Q
    std::size_t next = 0;
    if (plan.babies[0] == 1)
        keep(next++, q);
    for (std::uint32_t j = 3; j < plan.d / 2; j += 2) {
        if (next < babies && plan.babies[next] == j)
            keep(next++, odd);
        const Points after = curves.sum(odd, q2, before);
        before = odd;
        odd = after;
    }
    const Points giant = curves.twice(odd);  // [D] Q from [D / 2] Q
    Residue babyZAll[kEcmLanes];
    for (int l = 0; l < kEcmLanes; ++l)
        babyZAll[l] = EcmCommonZ(m, &babyX[l * babies], &babyZ[l * babies], babies, prefix.data());
    if (halt())
        return product;

    std::array<Points, 2> walk = curves.ladderPair(giant, plan.firstGiant);  // R_m and R_(m+1)
    std::vector<Residue> giantX(kEcmLanes * kBlock), giantZ(kEcmLanes * kBlock);
    for (std::uint32_t first = 0; first < plan.giants; first += kBlock) {
        const std::size_t count = std::min<std::size_t>(kBlock, plan.giants - first);
        for (std::size_t k = 0; k < count; ++k) {
            for (int l = 0; l < kEcmLanes; ++l) {
                giantX[l * kBlock + k] = walk[0][l].x;
                giantZ[l * kBlock + k] = walk[0][l].z;
            }
            const Points after = curves.sum(walk[1], giant, walk[0]);
            walk[0] = walk[1];
            walk[1] = after;
        }
        for (int l = 0; l < kEcmLanes; ++l) {
            Residue* gx = &giantX[l * kBlock];
            const Residue giantZAll = EcmCommonZ(m, gx, &giantZ[l * kBlock], count, prefix.data());
            for (std::size_t k = 0; k < count; ++k)
                gx[k] = m.mul(gx[k], babyZAll[l]);
            for (std::size_t b = 0; b < babies; ++b)
                babyB[l * babies + b] = m.mul(babyX[l * babies + b], giantZAll);
        }
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint64_t* bits = &plan.pairs[(first + k) * plan.words];
            for (std::size_t w = 0; w < plan.words; ++w)
                for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
                    const std::size_t b = w * 64 + std::countr_zero(word);
                    for (int l = 0; l < kEcmLanes; ++l)
                        product[l] =
                            m.mul(product[l], m.sub(giantX[l * kBlock + k], babyB[l * babies + b]));
                }
        }
        if (halt())
            break;
    }
    return product;
}

/* A proper divisor of the odd composite n, or 0 when no curve found one in
   the given rounds; planFor(round) gives each round's bounds, stop(round) is
   asked before each round and halt() now and then within one (either ends
   the search with 0), and sigma (from 6) picks the next curves.  One gcd serves all the lanes of a round: it is
   taken of the product of their products, and only when that is not 1 are
   the lanes looked at one by one.  A lane can bring in every prime of n at
   once (its gcd is n); then its stage 1 Z alone may still split n, else it
   is given up.  The curves are set up exactly by `exact`; the stages run on
   Arith, which may take the values as they are.  */
template <class Arith, ModularArithmetic A, class PlanFor, class Stop, class Halt>
typename A::Integer EcmFactor(const A& exact, std::uint64_t rounds, PlanFor&& planFor, Stop&& stop,
                              Halt&& halt, std::uint64_t& sigma)
{
    using Residue = typename A::Residue;
    using Integer = typename A::Integer;
    const Integer& n = exact.modulus();
    const Integer unit = 1;
    for (std::uint64_t round = 0; round < rounds; ++round) {
        if (stop(round))
            break;
        EcmCurves<Arith> curves { Arith(exact), {}, {} };
        EcmPoints<Residue> start;
        const A& m = exact;
        for (int l = 0; l < kEcmLanes; ++l, ++sigma) {
            const Residue u = m.toResidue(sigma * sigma - 5), v = m.toResidue(4 * sigma);
            const Residue u3 = m.mul(m.sqr(u), u), v3 = m.mul(m.sqr(v), v);
            const Residue vMinusU = m.sub(v, u);
            curves.a[l] = m.mul(m.mul(m.sqr(vMinusU), vMinusU), m.add(m.add(u, u), m.add(u, v)));
            Residue c = m.mul(u3, v);
            for (int i = 0; i < 4; ++i)
                c = m.add(c, c);
            curves.c[l] = c;
            start[l] = { u3, v3 };
        }
        const auto& plan = planFor(round);
        const EcmPoints<Residue> q = EcmStage1(curves, start, plan, halt);
        const std::array<Residue, kEcmLanes> product = EcmStage2(curves, q, plan, halt);
        if (halt())
            break;
        Residue all = product[0];
        for (int l = 1; l < kEcmLanes; ++l)
            all = curves.m.mul(all, product[l]);
        if (exact.gcd(all) == unit)
            continue;
        for (int l = 0; l < kEcmLanes; ++l) {
            Integer g = exact.gcd(product[l]);
            if (g == n)
                g = exact.gcd(q[l].z);
            if (g != unit && g != n)
                return g;
        }
    }
    return 0;
}

// A proper divisor of the odd composite n < 2^64 with no factor up to the
// trial bound, or 0 when the curves found none.
std::uint64_t EcmFactorWord(std::uint64_t n);

}  // namespace kelvaro
