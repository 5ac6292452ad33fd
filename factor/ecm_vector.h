#pragma once

/* The curves on AVX-512 IFMA: eight curves a vector, one per 64-bit lane,
   for moduli of 129 to kEcmVectorMaxBits bits.

   A residue is L limbs of 52 bits (R = 2^(52 L)), limb j of every lane in
   one vector; the modulus is the same in every lane.  vpmadd52luq and
   vpmadd52huq add the low and high 52 bits of a 52 x 52-bit product to a
   64-bit lane, so the products of a Montgomery multiplication accumulate
   without carries, and the carries are propagated once at its end.

   Bounds (lazy reduction, as LazyMontgomeryWord does on a word): n below
   2^(52 L - 4), so 16 n <= R.  mul takes a, b below 4n and returns
   (a b + m n) / R with m < R, below 16 n^2 / R + n <= 2n; add leaves a + b,
   below 4n for two products; sub(a, b) for b below 2n (a product or a
   canonical value) gives a - b + 2n, below 4n when a is a product.  The
   curve formulas (EcmCurves) only ever add two products, subtract a product
   and multiply such values, and set-up values are canonical, so every
   multiplication sees inputs below 4n.  Each limb of an input is below
   2^52 (add and sub propagate their carries); within mul a lane gathers at
   most 4 L terms below 2^52 and the 12-bit carries, below 2^57.

   The arithmetic's members are compiled for avx512f and avx512ifma alone
   (target attributes), the curves' formulas of ecm.h call them; nothing runs
   there unless EcmVectorSupported() says the processor has the instructions.
   The build on 32-bit halves, MinGW and other processors has none of it.  */

#include "factor/ecm_chains.h"
#include "factor/gmp.h"

#include <array>
#include <cstddef>
#include <cstdint>

#if !defined(KELVARO_WIDEMUL_PORTABLE) && defined(__x86_64__) && !defined(_WIN32) &&               \
    (defined(__GNUC__) || defined(__clang__))
#define KELVARO_ECM_VECTORS 1
#define KELVARO_ECM_VECTOR_TARGET __attribute__((target("avx512f,avx512ifma")))
#else
#define KELVARO_ECM_VECTOR_TARGET
#endif

namespace kelvaro {

inline constexpr int kVectorLanes = 8;
inline constexpr std::size_t kVectorMinLimbs = 3;
inline constexpr std::size_t kVectorMaxLimbs = 8;
inline constexpr int kEcmVectorMaxBits = 52 * kVectorMaxLimbs - 4;

// Whether this build and this processor run the vector curves.
bool EcmVectorSupported();

// The limbs of 52 bits for n (n < 2^(52 L - 4)), 0 when n is past the
// vectors' sizes.
std::size_t EcmVectorLimbs(const mpz_class& n);

template <std::size_t L> class VectorMontgomery {
public:
    // No alignment asked beyond the words': GCC 12 placed temporaries of an
    // alignas(64) type on 16 bytes in the callers without AVX-512, and
    // then stored to them with aligned moves.
    struct Residue {
        std::uint64_t limb[L][kVectorLanes];
    };
    using Lanes = std::array<mpz_class, kVectorLanes>;

    explicit VectorMontgomery(const mpz_class& n);

    const mpz_class& modulus() const { return m_n; }
    KELVARO_ECM_VECTOR_TARGET Residue mul(const Residue& a, const Residue& b) const;
    Residue sqr(const Residue& a) const { return mul(a, a); }
    KELVARO_ECM_VECTOR_TARGET Residue add(const Residue& a, const Residue& b) const;
    KELVARO_ECM_VECTOR_TARGET Residue sub(const Residue& a, const Residue& b) const;

    // x_i R mod n in lane i.
    Residue toResidue(const Lanes& x) const;
    // Lane i as it is held (congruent to x R, below 4n), and as x mod n.
    mpz_class held(const Residue& a, int lane) const;
    mpz_class fromResidue(const Residue& a, int lane) const;
    // A residue holding exactly the given values (below 2^(52 L)).
    static Residue Raw(const Lanes& values);

private:
    mpz_class m_n;
    mpz_class m_rInverse;  // R^-1 mod n
    std::uint64_t m_limbs[L];
    std::uint64_t m_twice[L];  // 2n
    std::uint64_t m_ninv;      // -n^-1 mod 2^52
};

/* One round of kEcmVectorCurves curves from sigma on, stages 1 and 2 of the
   plan on the vectors: a proper divisor of n or 0.  halt(context) is asked
   as EcmStage1 and EcmStage2 ask it; once it says stop the round returns
   0.  n odd, composite, with EcmVectorLimbs(n) != 0, on a processor with
   EcmVectorSupported().  */
inline constexpr std::uint32_t kEcmVectorCurves = 32;
struct EcmHalt {
    bool (*ask)(void*);
    void* context;
    bool operator()() const { return ask(context); }
};
mpz_class EcmVectorRound(const mpz_class& n, const EcmWidePlan& plan, std::uint64_t sigma,
                         EcmHalt halt);

// For the tests: the round's curves one by one, curve i of sigma + i: the
// stage 1 point and the stage 2 product, as values mod n.
struct EcmVectorCurve {
    mpz_class x, z, product;
};
std::array<EcmVectorCurve, kEcmVectorCurves>
EcmVectorStages(const mpz_class& n, const EcmWidePlan& plan, std::uint64_t sigma);

/* Whether the curves on n go to the vectors: the processor has them and n
   fits (they pay at every level measured, bench/ecm_bench --vector).  */
bool EcmVectorPays(const mpz_class& n);

}  // namespace kelvaro
