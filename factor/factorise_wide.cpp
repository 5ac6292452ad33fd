/* The driver past one word: the same ideas as for a word, each on the
   narrowest arithmetic that holds the value.

   The twos come out by counting zero bits, the odd primes up to the trial
   bound by division (two words: by the inverse test, as on a word), and every
   value that fits a narrower arithmetic is handed down to it: a word to the
   word driver, two words to MontgomeryDouble, wider ones stay on GMP.  A
   value is then prime (Baillie-PSW), a perfect power (split by its root), or
   split by a proper divisor from rho's first rounds, the curves with bounds
   growing with the size of the factor sought, or, for a balanced composite
   that a few rounds of curves left whole, the quadratic sieve.  Each divisor
   and its cofactor are settled the same way, so what comes out is prime; the
   primes are gathered into one factorisation.  */

#include "factor/factorise.h"

#include "factor/contract.h"
#include "factor/double_word.h"
#include "factor/ecm.h"
#include "factor/montgomery_double.h"
#include "factor/primality.h"
#include "factor/prime_proof.h"
#include "factor/rho.h"
#include "factor/trial_division.h"
#include "factor/wide_search.h"

#if defined(KELVARO_GMP)
#include "factor/fermat.h"
#include "factor/modular_gmp.h"
#include "factor/montgomery_limbs.h"
#include "factor/siqs.h"
#endif

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kelvaro {

FactorProgress::~FactorProgress() = default;

namespace {

DoubleWord toDouble(const Natural& n)
{
    return { n.LimbCount() > 1 ? n.Limbs()[1] : 0, n.LowWord() };
}

Natural toNatural(const DoubleWord& x)
{
    const std::uint64_t limbs[2] = { x.lo, x.hi };
    return Natural::FromLimbs(limbs, 2);
}

// The primes found so far, and the composites left whole once the search
// was stopped.
class Gatherer {
public:
    Gatherer(FactorProgress* progress, unsigned threads)
        : m_progress(progress)
        , m_threads(threads)
    {
    }

    // Trial division's primes and a word's: proven by how they were found.
    void addPrime(const Natural& p, std::uint32_t times = 1) { MultiplyIn(m_result, p, times); }

    /* A probable prime past a word is proven before it is kept.  False when
       the proof found it composite: it is to be split like any composite,
       and factor, when not 0, is a proper divisor the proof turned up.  */
    bool addProbablePrime(const Natural& p, Natural& factor)
    {
        if (m_progress)
            m_progress->Report(FactorMethod::PrimalityProof, 0, 0);
        const PrimeProof proof =
            ProvePrimality(p, &factor, [this] { return m_progress && m_progress->Cancelled(); });
        if (proof == PrimeProof::Composite)
            return false;
        // A proof the caller stopped leaves the prime among the parts not
        // finished: it is not written as a prime until proven.
        if (proof == PrimeProof::Stopped)
            leaveWhole(p);
        else
            MultiplyIn(m_result, p, 1, proof == PrimeProof::Proven);
        return true;
    }

    void addWord(std::uint64_t n)
    {
        std::uint64_t primes[kMaxPrimeFactors];
        MultiplyIn(m_result, primes, PrimeFactors(n, primes));
    }

    void addDouble(DoubleWord n);
#if defined(KELVARO_GMP)
    void addGmp(mpz_class n);
#endif

    void leaveWhole(Natural part) { m_unfactored.push_back(std::move(part)); }

    FactorProgress* progress() const { return m_progress; }
    unsigned threads() const { return m_threads; }
    FactorResult take()
    {
        std::sort(m_unfactored.begin(), m_unfactored.end());
        return { std::move(m_result), std::move(m_unfactored) };
    }

private:
    FactorProgress* m_progress;
    unsigned m_threads;
    Factorisation m_result;
    std::vector<Natural> m_unfactored;
};

template <std::size_t Level> const EcmWidePlan& levelPlan()
{
    static const EcmWidePlan plan = MakeEcmWidePlan(kEcmLevels[Level].b1, kEcmLevels[Level].b2);
    return plan;
}

template <std::size_t... Levels> constexpr auto levelPlans(std::index_sequence<Levels...>)
{
    return std::array<const EcmWidePlan& (*)(), sizeof...(Levels)> { &levelPlan<Levels>... };
}

/* The splitting loop, one per arithmetic: Ops says whether a value belongs to
   a narrower arithmetic (and hands it there), tests primality, finds a perfect
   power's root, finds a proper divisor (nothing once stopped: the composite
   is left whole, and the rest still gets the cheap steps) and divides.  */
template <class Ops> void splitAll(Ops& ops, typename Ops::Integer m)
{
    using Integer = typename Ops::Integer;
    std::vector<Integer> pending { std::move(m) };
    while (!pending.empty()) {
        Integer value = std::move(pending.back());
        pending.pop_back();
        if (ops.handDown(value))
            continue;
        if (ops.isPrime(value)) {
            // Kept, proven or not: done.  Refuted by its proof: split like any
            // composite, from the divisor the proof found when it found one.
            const std::optional<Integer> refuted = ops.prime(value);
            if (!refuted)
                continue;
            if (*refuted != Integer(0)) {
                pending.push_back(ops.quotient(value, *refuted));
                pending.push_back(*refuted);
                continue;
            }
        }
        if (auto [root, power] = ops.perfectPower(value); power > 1) {
            pending.insert(pending.end(), power, root);
            continue;
        }
        std::optional<Integer> d = ops.findDivisor(value);
        if (!d) {
            ops.leaveWhole(value);
            continue;
        }
        KELVARO_INVARIANT(Integer(1) < *d && *d < value);
        pending.push_back(ops.quotient(value, *d));
        pending.push_back(std::move(*d));
    }
}

struct DoubleOps {
    using Integer = DoubleWord;
    Gatherer& out;

    bool handDown(const DoubleWord& v)
    {
        if (v.hi != 0)
            return false;
        out.addWord(v.lo);
        return true;
    }
    bool isPrime(const DoubleWord& v) const { return BailliePsw(MontgomeryDouble(v)); }
    // Nothing once v is kept as a prime, else a divisor of it or 0.
    std::optional<DoubleWord> prime(const DoubleWord& v)
    {
        Natural factor;
        if (out.addProbablePrime(toNatural(v), factor))
            return std::nullopt;
        return toDouble(factor);
    }
    void leaveWhole(const DoubleWord& v) { out.leaveWhole(toNatural(v)); }
    // Squares, which the curves would not split; rho and the curves find p in
    // a higher power p^k (the walk meets modulo p long before modulo p^2).
    std::pair<DoubleWord, std::uint32_t> perfectPower(const DoubleWord& v) const
    {
        return IsSquare(v) ? std::pair { IntegerSqrt(v), 2u } : std::pair { v, 1u };
    }
    std::optional<DoubleWord> findDivisor(const DoubleWord& v)
    {
        return FindDivisor(MontgomeryDouble(v), out.progress(), out.threads());
    }
    // Exact division by an odd divisor: the product with its inverse mod 2^128.
    DoubleWord quotient(const DoubleWord& v, const DoubleWord& d) const
    {
        return MulLow(v, InverseDoubleWord(d));
    }
};

void Gatherer::addDouble(DoubleWord n)
{
    if (n.hi == 0) {
        addWord(n.lo);
        return;
    }
    const int twos = TrailingZeros(n);
    if (twos != 0)
        addPrime(2, static_cast<std::uint32_t>(twos));
    n = n >> twos;
    DivideSmallPrimes(n, [this](std::uint32_t p) { addPrime(p); });
    DoubleOps ops { *this };
    splitAll(ops, n);
}

#if defined(KELVARO_GMP)
struct GmpOps {
    using Integer = mpz_class;
    Gatherer& out;

    bool handDown(const mpz_class& v)
    {
        if (mpz_size(v.get_mpz_t()) > 2)
            return false;
        out.addDouble(toDouble(ToNatural(v)));
        return true;
    }
    bool isPrime(const mpz_class& v) const
    {
        return MontgomeryLimbs::Fits(v) ? BailliePsw(MontgomeryLimbs(v))
                                        : BailliePsw(ModularGmp(v));
    }
    std::optional<mpz_class> prime(const mpz_class& v)
    {
        Natural factor;
        if (out.addProbablePrime(ToNatural(v), factor))
            return std::nullopt;
        return ToMpz(factor);
    }
    void leaveWhole(const mpz_class& v) { out.leaveWhole(ToNatural(v)); }
    std::pair<mpz_class, std::uint32_t> perfectPower(const mpz_class& v) const
    {
        if (!mpz_perfect_power_p(v.get_mpz_t()))
            return { v, 1u };
        // The largest k with v = r^k, so that r is no power itself.
        for (unsigned long k = static_cast<unsigned long>(BitWidth(v)); k >= 2; --k) {
            mpz_class root;
            if (mpz_root(root.get_mpz_t(), v.get_mpz_t(), k) != 0)
                return { root, static_cast<std::uint32_t>(k) };
        }
        return { v, 1u };
    }
    std::optional<mpz_class> findDivisor(const mpz_class& v)
    {
        if (MontgomeryLimbs::Fits(v))
            return FindDivisor(MontgomeryLimbs(v), out.progress(), out.threads());
        return FindDivisor(ModularGmp(v), out.progress(), out.threads());
    }
    mpz_class quotient(const mpz_class& v, const mpz_class& d) const
    {
        mpz_class q;
        mpz_divexact(q.get_mpz_t(), v.get_mpz_t(), d.get_mpz_t());
        return q;
    }
};

void Gatherer::addGmp(mpz_class n)
{
    const int twos = TrailingZeros(n);
    if (twos != 0)
        addPrime(2, static_cast<std::uint32_t>(twos));
    n >>= twos;
    for (const TrialDivisor& t : kTrialDivisors) {
        while (mpz_divisible_ui_p(n.get_mpz_t(), t.divisor)) {
            mpz_divexact_ui(n.get_mpz_t(), n.get_mpz_t(), t.divisor);
            addPrime(t.divisor);
        }
    }
    GmpOps ops { *this };
    splitAll(ops, n);
}
#endif

// Whether a prime of any width passes Baillie-PSW on the narrowest arithmetic.
[[maybe_unused]] bool isProbablePrime(const Natural& p)
{
    if (p.FitsWord())
        return IsPrime(p.LowWord());
    if (p.LimbCount() == 2)
        return BailliePsw(MontgomeryDouble(toDouble(p)));
#if defined(KELVARO_GMP)
    return BailliePsw(ModularGmp(ToMpz(p)));
#else
    return false;
#endif
}

// Whether r splits n: primes in increasing order and parts left whole whose
// product (checked where GMP can form it) is n.
[[maybe_unused]] bool isFactorisationOf(const FactorResult& r, const Natural& n)
{
    const Factorisation& f = r.primes;
    for (std::size_t i = 0; i < f.size(); ++i)
        if (f[i].exponent == 0 || !isProbablePrime(f[i].prime) ||
            (i > 0 && !(f[i - 1].prime < f[i].prime)))
            return false;
#if defined(KELVARO_GMP)
    mpz_class product = 1;
    for (const PrimePower& power : f) {
        mpz_class q;
        mpz_pow_ui(q.get_mpz_t(), ToMpz(power.prime).get_mpz_t(), power.exponent);
        product *= q;
    }
    for (const Natural& part : r.unfactored)
        product *= ToMpz(part);
    return product == ToMpz(n);
#else
    return n.LimbCount() > 0;
#endif
}

}  // namespace

/* The sieve's time depends on the size of n alone; it needs GMP, and so do
   Fermat's steps, which below 2^128 rho and the sieve make needless.  */
std::optional<DoubleWord> QuadraticSieveFor(const DoubleWord& n, FactorProgress* progress,
                                            unsigned threads)
{
#if defined(KELVARO_GMP)
    if (std::optional<mpz_class> d = QuadraticSieveFactor(ToMpz(toNatural(n)), progress, threads))
        return toDouble(ToNatural(*d));
#else
    static_cast<void>(n);
    static_cast<void>(progress);
    static_cast<void>(threads);
#endif
    return std::nullopt;
}

DoubleWord FermatFor(const DoubleWord&) { return 0; }

#if defined(KELVARO_GMP)
std::optional<mpz_class> QuadraticSieveFor(const mpz_class& n, FactorProgress* progress,
                                           unsigned threads)
{
    return QuadraticSieveFactor(n, progress, threads);
}

mpz_class FermatFor(const mpz_class& n) { return FermatFactor(n, kFermatSteps); }
#endif

const EcmWidePlan& EcmLevelPlan(std::size_t level)
{
    static constexpr auto kPlans = levelPlans(std::make_index_sequence<kEcmLevelCount>());
    return kPlans[level]();
}

Primality TestPrimality(const Natural& n)
{
    KELVARO_PRECONDITION(CanFactorise(n));
    if (n.FitsWord())
        return IsPrime(n.LowWord()) ? Primality::Prime : Primality::Composite;
    if (n.LowWord() % 2 == 0)
        return Primality::Composite;
    bool passes = false;
    if (n.LimbCount() == 2) {
        passes = BailliePsw(MontgomeryDouble(toDouble(n)));
    } else {
#if defined(KELVARO_GMP)
        const mpz_class m = ToMpz(n);
        passes =
            MontgomeryLimbs::Fits(m) ? BailliePsw(MontgomeryLimbs(m)) : BailliePsw(ModularGmp(m));
#endif
    }
    if (!passes)
        return Primality::Composite;
    switch (ProvePrimality(n)) {
    case PrimeProof::Proven:
        return Primality::Prime;
    case PrimeProof::Composite:
        return Primality::Composite;
    case PrimeProof::NotProven:
    case PrimeProof::Stopped:  // nothing here stops it
        break;
    }
    return Primality::ProbablePrime;
}

bool CanFactorise(const Natural& n)
{
#if defined(KELVARO_GMP)
    static_cast<void>(n);
    return true;
#else
    return n.LimbCount() <= 2;
#endif
}

FactorResult Factorise(const Natural& n, FactorProgress* progress, unsigned threads)
{
    KELVARO_PRECONDITION(CanFactorise(n) && threads >= 1);
    if (n.FitsWord())
        return { Factorise(n.LowWord()), {} };
    Gatherer gatherer(progress, threads);
    if (n.LimbCount() <= 2)
        gatherer.addDouble(toDouble(n));
#if defined(KELVARO_GMP)
    else
        gatherer.addGmp(ToMpz(n));
#endif
    FactorResult result = gatherer.take();
    KELVARO_POSTCONDITION(isFactorisationOf(result, n));
    return result;
}

Factorisation Factorise(const Natural& n)
{
    FactorResult result = Factorise(n, nullptr);
    KELVARO_POSTCONDITION(result.Complete());
    return std::move(result.primes);
}

}  // namespace kelvaro
