/*
 * Runs elliptic-curve stages 1 and 2 on many curves at once, with each AVX-512 lane carrying one
 * curve's numbers modulo n in Montgomery form. VectorMontgomery stores a residue limb-major: limb
 * j of every lane sits in one vector, as 52-bit limbs that the IFMA multiply-add instructions
 * take. EcmVectorLimbs picks the limb count, and the dispatchers instantiate the matching
 * template. VectorStages sets up Suyama curves from consecutive sigma, runs EcmStage1 and
 * EcmStage2 on them, then searches the stage 2 products for a factor with gcds. Without
 * KELVARO_ECM_VECTORS, EcmVectorSupported and EcmVectorPays report false and the other two entry
 * points fail their precondition.
 */
#include "factor/ecm_vector.h"

#include "factor/ecm.h"

#include <algorithm>

#if defined(KELVARO_ECM_VECTORS)
#include <immintrin.h>
#endif

namespace kelvaro {

std::size_t EcmVectorLimbs(const mpz_class& n)
{
    const std::size_t bits = mpz_sizeinbase(n.get_mpz_t(), 2);
    // Four bits above n are kept spare, room for the unreduced results of add and sub; for a
    // 200-bit n, (204 + 51) / 52 gives 4 limbs (208 bits). Past kVectorMaxLimbs, 0 says the vector
    // path does not apply.
    const std::size_t limbs = std::max(kVectorMinLimbs, (bits + 4 + 51) / 52);
    return limbs <= kVectorMaxLimbs ? limbs : 0;
}

#if defined(KELVARO_ECM_VECTORS)

// GCC 12 warns of the undefined vectors inside its own AVX-512 intrinsics.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

namespace {

constexpr std::uint64_t kLimbMask = (std::uint64_t { 1 } << 52) - 1;

// x < 2^(52 count) in limbs of 52 bits, lowest first.
void ToLimbs(const mpz_class& x, std::uint64_t* out, std::size_t count)
{
    // Two words beyond the largest limb count keep the read of words[word + 1] inside the buffer,
    // and the zero fill gives x's bits above its top word (mpz_export writes nothing for 0).
    std::uint64_t words[kVectorMaxLimbs + 2] = {};
    std::size_t written = 0;
    mpz_export(words, &written, -1, sizeof words[0], 0, 0, x.get_mpz_t());
    for (std::size_t j = 0; j < count; ++j) {
        const std::size_t bit = 52 * j, word = bit / 64, offset = bit % 64;
        std::uint64_t v = words[word] >> offset;
        // A limb starting past bit 12 of a word runs over into the next: limb 1 has offset 52, so
        // 12 bits come from word 0 and the other 40 from word 1.
        if (offset > 12)
            v |= words[word + 1] << (64 - offset);
        out[j] = v & kLimbMask;
    }
}

}  // namespace

template <std::size_t L>
VectorMontgomery<L>::VectorMontgomery(const mpz_class& n)
    : m_n(n)
{
    // 2n, added limb by limb in sub to keep a difference non-negative.
    ToLimbs(n, m_limbs, L);
    ToLimbs(2 * n, m_twice, L);
    const mpz_class r = mpz_class(1) << static_cast<mp_bitcnt_t>(52 * L);
    // R^-1 mod n, with R = 2^(52 L), turns a Montgomery value back in fromResidue.
    mpz_invert(m_rInverse.get_mpz_t(), r.get_mpz_t(), n.get_mpz_t());
    mpz_class inverse, base = mpz_class(1) << 52;
    mpz_invert(inverse.get_mpz_t(), n.get_mpz_t(), base.get_mpz_t());
    // m_ninv = -n^-1 mod 2^52, the factor mul uses to clear the lowest limb; the inverse mod 2^52
    // exists only for odd n.
    m_ninv = mpz_class(base - inverse).get_ui() & kLimbMask;
}

template <std::size_t L>
typename VectorMontgomery<L>::Residue VectorMontgomery<L>::Raw(const Lanes& values)
{
    Residue r;
    // Transposes without converting: limb j of lane i goes to r.limb[j][i], so one vector load
    // takes limb j of every lane. Each value must fit in L limbs.
    for (int i = 0; i < kVectorLanes; ++i) {
        std::uint64_t limbs[L];
        ToLimbs(values[i], limbs, L);
        for (std::size_t j = 0; j < L; ++j)
            r.limb[j][i] = limbs[j];
    }
    return r;
}

template <std::size_t L>
typename VectorMontgomery<L>::Residue VectorMontgomery<L>::toResidue(const Lanes& x) const
{
    Lanes held;
    for (int i = 0; i < kVectorLanes; ++i) {
        // x R mod n, the Montgomery form; mpz_fdiv_r leaves a remainder in [0, n) even for the
        // negative x that the truncating % in VectorStages can give (sigma 2 gives u = -1).
        held[i] = x[i] << static_cast<mp_bitcnt_t>(52 * L);
        mpz_fdiv_r(held[i].get_mpz_t(), held[i].get_mpz_t(), m_n.get_mpz_t());
    }
    return Raw(held);
}

template <std::size_t L> mpz_class VectorMontgomery<L>::held(const Residue& a, int lane) const
{
    // Rebuilds a lane's stored value from the top limb down. It stays in Montgomery form and is
    // not reduced below n; a gcd with an odd n is unchanged by the power-of-two factor R.
    mpz_class x = 0;
    for (std::size_t j = L; j-- > 0;) {
        x <<= 52;
        x += static_cast<unsigned long>(a.limb[j][lane]);
    }
    return x;
}

template <std::size_t L>
mpz_class VectorMontgomery<L>::fromResidue(const Residue& a, int lane) const
{
    // Multiplying by R^-1 and taking the floor remainder gives the canonical value in [0, n).
    mpz_class x = held(a, lane) * m_rInverse;
    mpz_fdiv_r(x.get_mpz_t(), x.get_mpz_t(), m_n.get_mpz_t());
    return x;
}

namespace {

/* The limbs' carries moved up, signed: a limb may be negative after a
   subtraction (the arithmetic shift carries the borrow), the value is not.  */
template <std::size_t L>
KELVARO_ECM_VECTOR_TARGET inline void Normalise(__m512i* t, std::uint64_t (*out)[kVectorLanes])
{
    const __m512i mask = _mm512_set1_epi64(static_cast<long long>(kLimbMask));
#pragma GCC unroll 16
    // Each lower limb passes its signed carry up and is masked to 52 bits; the top limb takes all
    // the rest unmasked.
    for (std::size_t j = 0; j + 1 < L; ++j) {
        t[j + 1] = _mm512_add_epi64(t[j + 1], _mm512_srai_epi64(t[j], 52));
        _mm512_storeu_si512(out[j], _mm512_and_si512(t[j], mask));
    }
    _mm512_storeu_si512(out[L - 1], t[L - 1]);
}

}  // namespace

/* Operand scanning, the reduction interleaved: for each limb a_i of a, t +=
   a_i b, then q = t_0 ninv mod 2^52 makes t + q n divisible by 2^52, and t
   moves down a limb, the top bits of t_0 carried into the new t_0.  */
template <std::size_t L>
KELVARO_ECM_VECTOR_TARGET typename VectorMontgomery<L>::Residue
VectorMontgomery<L>::mul(const Residue& a, const Residue& b) const
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i ninv = _mm512_set1_epi64(static_cast<long long>(m_ninv));
    // t has one limb beyond L for the high halves of the top products.
    __m512i bv[L], nv[L], t[L + 1];
#pragma GCC unroll 16
    for (std::size_t j = 0; j < L; ++j) {
        bv[j] = _mm512_loadu_si512(b.limb[j]);
        nv[j] = _mm512_set1_epi64(static_cast<long long>(m_limbs[j]));
        t[j] = zero;
    }
    t[L] = zero;
#pragma GCC unroll 16
    for (std::size_t i = 0; i < L; ++i) {
        const __m512i ai = _mm512_loadu_si512(a.limb[i]);
#pragma GCC unroll 16
        for (std::size_t j = 0; j < L; ++j) {
            // madd52lo and madd52hi add the low and high 52 bits of the 104-bit product of the
            // operands' low 52 bits, so the high half belongs one limb up. Each limb of a and b
            // must be below 2^52 for the product to be exact.
            t[j] = _mm512_madd52lo_epu64(t[j], ai, bv[j]);
            t[j + 1] = _mm512_madd52hi_epu64(t[j + 1], ai, bv[j]);
        }
        // Only t[0]'s low 52 bits enter, so q = t_0 ninv mod 2^52 and t_0 + q n_0 is 0 mod 2^52.
        const __m512i q = _mm512_madd52lo_epu64(zero, t[0], ninv);
#pragma GCC unroll 16
        for (std::size_t j = 0; j < L; ++j) {
            t[j] = _mm512_madd52lo_epu64(t[j], q, nv[j]);
            t[j + 1] = _mm512_madd52hi_epu64(t[j + 1], q, nv[j]);
        }
        // t[0] is now a multiple of 2^52, and its bits above 52 are a carry. The carry is taken
        // before t shifts down a limb, then added to the new t[0].
        const __m512i carry = _mm512_srli_epi64(t[0], 52);
#pragma GCC unroll 16
        for (std::size_t j = 0; j < L; ++j)
            t[j] = t[j + 1];
        t[0] = _mm512_add_epi64(t[0], carry);
        // Clearing the top slot after the shift keeps this round's high halves from being counted
        // again in the next.
        t[L] = zero;
    }
    Residue r;
    // The result is congruent to a b R^-1 modulo n but not reduced below n; Normalise settles the
    // carries held in each limb's top 12 bits.
    Normalise<L>(t, r.limb);
    return r;
}

template <std::size_t L>
KELVARO_ECM_VECTOR_TARGET typename VectorMontgomery<L>::Residue
VectorMontgomery<L>::add(const Residue& a, const Residue& b) const
{
    __m512i t[L];
#pragma GCC unroll 16
    // Limb-wise sum with no reduction by n: the result is congruent to a + b and is left to the
    // spare bits above n.
    for (std::size_t j = 0; j < L; ++j)
        t[j] = _mm512_add_epi64(_mm512_loadu_si512(a.limb[j]), _mm512_loadu_si512(b.limb[j]));
    Residue r;
    Normalise<L>(t, r.limb);
    return r;
}

template <std::size_t L>
KELVARO_ECM_VECTOR_TARGET typename VectorMontgomery<L>::Residue
VectorMontgomery<L>::sub(const Residue& a, const Residue& b) const
{
    __m512i t[L];
#pragma GCC unroll 16
    // a - b + 2n, limb by limb. A lower limb may go negative, and Normalise's arithmetic shift
    // carries the borrow; the value stays non-negative while b is below a + 2n.
    for (std::size_t j = 0; j < L; ++j)
        t[j] = _mm512_add_epi64(
            _mm512_sub_epi64(_mm512_loadu_si512(a.limb[j]), _mm512_loadu_si512(b.limb[j])),
            _mm512_set1_epi64(static_cast<long long>(m_twice[j])));
    Residue r;
    Normalise<L>(t, r.limb);
    return r;
}

// One instantiation for each limb count the dispatch switches below reach.
template class VectorMontgomery<3>;
template class VectorMontgomery<4>;
template class VectorMontgomery<5>;
template class VectorMontgomery<6>;
template class VectorMontgomery<7>;
template class VectorMontgomery<8>;

bool EcmVectorSupported()
{
    // Checked once, on first call; mul needs the IFMA multiply-adds besides AVX-512F.
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512ifma");
    }();
    return supported;
}

namespace {

// StagesOn places curve (l, i) at l kVectorLanes + i, which must fill its array exactly.
static_assert(kEcmVectorCurves == kEcmLanes * kVectorLanes);

template <std::size_t L> struct VectorStages {
    using Arith = VectorMontgomery<L>;
    using Residue = typename Arith::Residue;
    using Points = EcmPoints<Residue>;

    // curves holds the arithmetic and each vector's a and c. q holds each vector's stage 1 point
    // and product its stage 2 product, both filled by the constructor.
    EcmCurves<Arith> curves;
    Points q;
    std::array<Residue, kEcmLanes> product;

    // Curve sigma + l kVectorLanes + i on vector l, lane i (Suyama's family,
    // as EcmFactor sets it up).
    VectorStages(const mpz_class& n, const EcmWidePlan& plan, std::uint64_t sigma, EcmHalt halt)
        : curves { Arith(n), {}, {} }
    {
        Points start;
        for (int l = 0; l < kEcmLanes; ++l) {
            typename Arith::Lanes a, c, x, z;
            // sigma grows by one per lane, so each vector takes a run of kVectorLanes consecutive
            // curves.
            for (int i = 0; i < kVectorLanes; ++i, ++sigma) {
                const mpz_class s = static_cast<unsigned long>(sigma);
                // Suyama's parametrisation: u = s^2 - 5, v = 4 s, start point x = u^3, z = v^3,
                // and the curve's pair a = (v - u)^3 (3u + v), c = 16 u^3 v.
                const mpz_class u = (s * s - 5) % n, v = (4 * s) % n;
                const mpz_class vMinusU = v - u;
                a[i] = vMinusU * vMinusU * vMinusU * (3 * u + v) % n;
                c[i] = 16 * u * u * u * v % n;
                x[i] = u * u * u % n;
                z[i] = v * v * v % n;
            }
            curves.a[l] = curves.m.toResidue(a);
            curves.c[l] = curves.m.toResidue(c);
            start[l] = { curves.m.toResidue(x), curves.m.toResidue(z) };
        }
        // Both stages run here and halt is handed to both, so a built VectorStages already holds
        // its results.
        q = EcmStage1(curves, start, plan, halt);
        product = EcmStage2(curves, q, plan, halt);
    }

    mpz_class divisor(const mpz_class& n) const
    {
        // One gcd over the product of all lanes' stage 2 products settles the usual case of no
        // factor; the per-curve gcds run only after it finds something.
        mpz_class all = 1, g;
        for (int l = 0; l < kEcmLanes; ++l)
            for (int i = 0; i < kVectorLanes; ++i)
                all = all * curves.m.held(product[l], i) % n;
        mpz_gcd(g.get_mpz_t(), all.get_mpz_t(), n.get_mpz_t());
        if (g == 1)
            return 0;
        for (int l = 0; l < kEcmLanes; ++l)
            for (int i = 0; i < kVectorLanes; ++i) {
                const mpz_class p = curves.m.held(product[l], i);
                mpz_gcd(g.get_mpz_t(), p.get_mpz_t(), n.get_mpz_t());
                // g = n means every prime of n divides this curve's product; the stage 1 z alone
                // may still split n.
                if (g == n) {
                    const mpz_class z = curves.m.held(q[l].z, i);
                    mpz_gcd(g.get_mpz_t(), z.get_mpz_t(), n.get_mpz_t());
                }
                // The first curve with a proper factor wins; 0 means none gave one.
                if (g != 1 && g != n)
                    return g;
            }
        return 0;
    }
};

// A halt callback that never asks to stop, for the full runs of StagesOn.
bool NeverHalt(void*) { return false; }

template <std::size_t L>
mpz_class RoundOn(const mpz_class& n, const EcmWidePlan& plan, std::uint64_t sigma, EcmHalt halt)
{
    const VectorStages<L> stages(n, plan, sigma, halt);
    // After a halt, 0 is returned without searching the products.
    return halt() ? mpz_class(0) : stages.divisor(n);
}

template <std::size_t L>
std::array<EcmVectorCurve, kEcmVectorCurves> StagesOn(const mpz_class& n, const EcmWidePlan& plan,
                                                      std::uint64_t sigma)
{
    const VectorStages<L> stages(n, plan, sigma, EcmHalt { NeverHalt, nullptr });
    std::array<EcmVectorCurve, kEcmVectorCurves> out;
    // Each curve's stage 1 x and z and its stage 2 product, converted to canonical values in [0,
    // n), at index l kVectorLanes + i.
    for (int l = 0; l < kEcmLanes; ++l)
        for (int i = 0; i < kVectorLanes; ++i)
            out[l * kVectorLanes + i] = { stages.curves.m.fromResidue(stages.q[l].x, i),
                                          stages.curves.m.fromResidue(stages.q[l].z, i),
                                          stages.curves.m.fromResidue(stages.product[l], i) };
    return out;
}

}  // namespace

mpz_class EcmVectorRound(const mpz_class& n, const EcmWidePlan& plan, std::uint64_t sigma,
                         EcmHalt halt)
{
    // A limb count outside 3 to 8 fails the precondition, including the 0 that EcmVectorLimbs
    // gives for too large an n.
    switch (EcmVectorLimbs(n)) {
    case 3:
        return RoundOn<3>(n, plan, sigma, halt);
    case 4:
        return RoundOn<4>(n, plan, sigma, halt);
    case 5:
        return RoundOn<5>(n, plan, sigma, halt);
    case 6:
        return RoundOn<6>(n, plan, sigma, halt);
    case 7:
        return RoundOn<7>(n, plan, sigma, halt);
    case 8:
        return RoundOn<8>(n, plan, sigma, halt);
    default:
        KELVARO_PRECONDITION(false);
        return 0;
    }
}

std::array<EcmVectorCurve, kEcmVectorCurves>
EcmVectorStages(const mpz_class& n, const EcmWidePlan& plan, std::uint64_t sigma)
{
    switch (EcmVectorLimbs(n)) {
    case 3:
        return StagesOn<3>(n, plan, sigma);
    case 4:
        return StagesOn<4>(n, plan, sigma);
    case 5:
        return StagesOn<5>(n, plan, sigma);
    case 6:
        return StagesOn<6>(n, plan, sigma);
    case 7:
        return StagesOn<7>(n, plan, sigma);
    case 8:
        return StagesOn<8>(n, plan, sigma);
    default:
        KELVARO_PRECONDITION(false);
        return {};
    }
}

// True only when the CPU has the instructions and n fits one of the limb counts.
bool EcmVectorPays(const mpz_class& n) { return EcmVectorSupported() && EcmVectorLimbs(n) != 0; }

#else

// Without the vector build the path is never supported.
bool EcmVectorSupported() { return false; }

mpz_class EcmVectorRound(const mpz_class&, const EcmWidePlan&, std::uint64_t, EcmHalt)
{
    KELVARO_PRECONDITION(false);
    return 0;
}

std::array<EcmVectorCurve, kEcmVectorCurves> EcmVectorStages(const mpz_class&, const EcmWidePlan&,
                                                             std::uint64_t)
{
    KELVARO_PRECONDITION(false);
    return {};
}

bool EcmVectorPays(const mpz_class&) { return false; }

#endif

}  // namespace kelvaro
