#pragma once

/* The plan of methods for a composite past one word, in one place: what is
   tried, in what order and for how long, by the size of the number.

     1. rho's first rounds, for the small factors trial division left;
     2. Fermat's method for a few steps (past two words), for two factors
        close to the square root;
     3. rounds of curves with bounds for factors of growing size; after the
        levels for 15 digits, Pollard's p - 1 for a prime whose p - 1 is
        smooth (bounds by size, a small share of what follows);
     4. for a composite of 24 to 100 digits, once the curves have had about a
        quarter of its expected time, the quadratic sieve (SieveAfter below);
     5. more curves, bounds growing, until a divisor turns up or the caller
        cancels.

   The curve bounds B1 are the usual ones for the size of factor sought
   (2000 for 15 digits, 11000 for 20, 50000 for 25, 250000 for 30, 10^6 for
   35); B2 is the one that gives the least expected time per factor with this
   stage 2 (one multiplication a pair of primes, see EcmStage2), measured by
   bench/ecm_bench: past about 100 B1 stage 2 costs more than the chance it
   adds.  The number of curves of a level is the expected number to find a
   factor of its size once (a miss left with odds 1/e).  */

#include "factor/ecm.h"
#include "factor/factorise.h"
#include "factor/pminus1.h"
#include "factor/rho.h"
#include "factor/threads.h"

#if defined(KELVARO_GMP)
#include "factor/ecm_vector.h"
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>
#if !defined(KELVARO_NO_THREADS)
#include <mutex>
#include <thread>
#endif

namespace kelvaro {

struct EcmLevel {
    std::uint32_t b1;
    std::uint32_t b2;
    std::uint32_t rounds;  // of kEcmLanes curves
};

/* Rounds: the expected number of curves (bench/ecm_bench --expect B1 B2)
   over kEcmLanes, from the probability that a curve's group order is B1-smooth
   but for one prime up to B2, as that of a random integer of p / 23.4
   (Dickman's rho and its one-large-prime integral; the divisor stands for
   the torsion of Suyama's curves and matches the expected curves GMP-ECM 7
   prints at 35 and 40 digits within 2 %).  The 15-digit level runs one and a
   half times its count: its curves are the cheapest way to a 15-digit factor
   (27 of 1.9 ms against 7.7 of 13 ms at the next level) and a miss there
   costs the sieve between 50 and 60 digits.  */
inline constexpr EcmLevel kEcmLevels[] = {
    { 150, 7500, 4 },             // 10 digits: 14 curves
    { 500, 50000, 4 },            // 12 digits: 14
    { 2000, 200000, 10 },         // 15 digits: 27, and half as many again
    { 11000, 1500000, 23 },       // 20 digits: 92
    { 50000, 4000000, 86 },       // 25 digits: 344
    { 250000, 25000000, 190 },    // 30 digits: 761
    { 1000000, 100000000, 471 },  // 35 digits, and on: 1884
};
inline constexpr std::size_t kEcmLevelCount = sizeof kEcmLevels / sizeof kEcmLevels[0];

// The plan of a level, made when first needed and then kept.
const EcmWidePlan& EcmLevelPlan(std::size_t level);

/* The sieve's time grows with n alone (bench/siqs_bench: about 2 ms at 30
   digits, 10 ms at 38, 120 ms at 50, 0.5 s at 55, 1.6 s at 60, 4 s at 65,
   11 s at 70, 33 s at 75 and 100 s at 80), the curves' with the factor
   sought: a composite
   goes to the sieve once the curves have had about a quarter of the sieve's
   expected time, the levels below `levels` in full and then `rounds` of the
   next one (the rest of it follows the sieve, should the sieve fail); past
   100 digits it never goes.  Curves at 60 to 72 digits cost about 1.9 ms at
   B1 = 2000, 13 ms at 11000 and 46 ms at 50000 (bench/ecm_bench).  */
inline constexpr int kSieveFromBits = 80;
inline constexpr int kSieveToBits = 335;
struct SievePoint {
    std::size_t levels;
    std::uint32_t rounds;
};
constexpr SievePoint SieveAfter(int bits)
{
    return bits <= 110 ? SievePoint { 1, 0 }   // 33 digits
        : bits <= 150  ? SievePoint { 2, 0 }   // 45
        : bits <= 170  ? SievePoint { 2, 4 }   // 51
        : bits <= 185  ? SievePoint { 3, 1 }   // 55
        : bits <= 200  ? SievePoint { 3, 6 }   // 60
        : bits <= 218  ? SievePoint { 3, 18 }  // 65
        : bits <= 235  ? SievePoint { 4, 8 }   // 70
        : bits <= 250  ? SievePoint { 4, 40 }  // 75
        : bits <= 270  ? SievePoint { 5, 0 }   // 81
                       : SievePoint { 6, 0 };
}

/* The same share of the sieve's time on the vector curves (EcmLevelSearch),
   which run about 8 times the curves a second at 60 to 100 digits: each
   point of SieveAfter's time, eight times over, in curves of the levels'
   costs relative to each other (about 0.2, 0.8, 3, 15, 50 and 250 ms a
   scalar curve at 70 digits), rounded to whole vector rounds (8 of
   kEcmLanes curves).  Below 110 bits the sieve takes milliseconds and one
   round of the first level is already more than its share; at 70 digits
   the 25-digit level in full is the share (a round of the next one also
   builds that level's plan, 0.2 s, and measured 6 % slower in all).  Past
   that the rounds are a fifth fewer than the reckoning gives: at 75 digits
   it left the curves 1.8 s (20 %) more than the scalar ones (perf).  */
constexpr SievePoint SieveAfterVector(int bits)
{
    return bits <= 110 ? SievePoint { 1, 0 }    // 33 digits
        : bits <= 150  ? SievePoint { 3, 0 }    // 45
        : bits <= 170  ? SievePoint { 3, 8 }    // 51
        : bits <= 185  ? SievePoint { 4, 0 }    // 55
        : bits <= 200  ? SievePoint { 4, 8 }    // 60
        : bits <= 218  ? SievePoint { 4, 40 }   // 65
        : bits <= 235  ? SievePoint { 5, 0 }    // 70
        : bits <= 250  ? SievePoint { 5, 40 }   // 75
        : bits <= 270  ? SievePoint { 5, 104 }  // 81
                       : SievePoint { 6, 288 };
}

// Rho's rounds before the curves (about 2,000 steps a walk).
inline constexpr std::uint64_t kWideRhoRounds = 1024;

// Fermat's steps: factors within about n^(1/4) sqrt(8 steps) of each other.
inline constexpr std::uint32_t kFermatSteps = 64;

/* The methods that need GMP, for each width past a word: the sieve and
   Fermat's steps give nothing where the build has no GMP.  */
std::optional<DoubleWord> QuadraticSieveFor(const DoubleWord& n, FactorProgress* progress,
                                            unsigned threads);
DoubleWord FermatFor(const DoubleWord& n);
#if defined(KELVARO_GMP)
std::optional<mpz_class> QuadraticSieveFor(const mpz_class& n, FactorProgress* progress,
                                           unsigned threads);
mpz_class FermatFor(const mpz_class& n);
#endif

/* Pollard's p - 1 after the curves for 15 digits, where the sieve or longer
   curves would follow: bounds that keep it to a few per cent of the sieve's
   time below 60 digits, and to well under a second past that.  */
constexpr PMinus1Bounds PMinus1For(int bits)
{
    return bits <= 150 ? PMinus1Bounds { 0, 0 }
        : bits <= 200  ? PMinus1Bounds { 20000, 2000000 }
                       : PMinus1Bounds { 200000, 20000000 };
}
inline constexpr std::size_t kPMinus1AfterLevel = 2;

/* Rounds of perRound curves each on up to `threads` threads, the calling one
   among them: a divisor or 0 (also once cancelled is set).  round(first,
   halt) runs the curves of sigmas first, first + 1, ..., asking halt() now
   and then.  Round r takes the sigmas from sigma + r perRound whatever
   thread runs it, and sigma moves past all the rounds, so the curves tried
   do not depend on the thread count (only which of them has finished when
   a divisor turns up).  Only the calling thread talks to progress, between
   its own rounds and within them, and while it waits for the others; a
   divisor or a cancel stops every thread within one poll of its stages.  */
template <class Integer, class Round>
Integer EcmRounds(std::uint32_t rounds, std::uint32_t perRound, Round&& round, std::uint64_t& sigma,
                  unsigned threads, FactorProgress* progress, std::uint64_t& curves,
                  bool& cancelled)
{
#if defined(KELVARO_NO_THREADS)
    threads = 1;
#endif
    if (threads <= 1 || rounds <= 1) {
        auto halt = [&] { return cancelled = progress && progress->Cancelled(); };
        for (std::uint32_t r = 0; r < rounds; ++r) {
            if (progress) {
                progress->Report(FactorMethod::EllipticCurves, curves, 0);
                curves += perRound;
                cancelled = progress->Cancelled();
                if (cancelled)
                    break;
            }
            const std::uint64_t first = sigma;
            sigma += perRound;
            const Integer d = round(first, halt);
            if (cancelled)
                break;
            if (d != Integer(0))
                return d;
        }
        return Integer(0);
    }
#if defined(KELVARO_NO_THREADS)
    return Integer(0);
#else

    const std::uint64_t base = sigma;
    sigma += std::uint64_t(rounds) * perRound;
    std::atomic<std::uint32_t> nextRound { 0 }, finished { 0 };
    std::atomic<bool> over { false };
    std::mutex found;
    Integer divisor = 0;
    auto halted = [&] { return over.load(std::memory_order_relaxed); };
    // Takes rounds until none is left or the search is over; poll() is asked
    // between and within rounds.
    auto work = [&](auto&& poll) {
        for (;;) {
            const std::uint32_t r = nextRound.fetch_add(1);
            if (r >= rounds || poll())
                return;
            const Integer d = round(base + std::uint64_t(r) * perRound, poll);
            finished.fetch_add(1);
            if (d != Integer(0)) {
                const std::lock_guard<std::mutex> lock(found);
                if (divisor == Integer(0))
                    divisor = d;
                over = true;
            }
        }
    };
    auto pollCaller = [&] {
        if (progress && !cancelled) {
            progress->Report(FactorMethod::EllipticCurves,
                             curves + std::uint64_t(finished.load()) * perRound, 0);
            if (progress->Cancelled()) {
                cancelled = true;
                over = true;
            }
        }
        return halted();
    };
    {
        std::vector<std::jthread> helpers;
        for (unsigned t = 1; t < threads && t < rounds; ++t)
            helpers.emplace_back([&] { work(halted); });
        work(pollCaller);
        // The caller's rounds are done; it still answers for a cancel while
        // the others finish theirs.
        while (finished.load() < std::min<std::uint32_t>(nextRound.load(), rounds) && !halted()) {
            pollCaller();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    curves += std::uint64_t(finished.load()) * perRound;
    return cancelled ? Integer(0) : divisor;
#endif
}

/* One level's rounds of kEcmLanes curves (EcmRounds).  Where the processor
   has AVX-512 IFMA and n is of 129 to kEcmVectorMaxBits bits, the level's
   curves run kEcmVectorCurves to a round on the vectors instead, as many
   rounds as cover its curves (bench/ecm_bench --vector: 7 to 14 times the
   curves a second at every level from 60 to 100 digits, so a last round
   only partly asked for still costs less than the scalar ones).  */
template <ModularArithmetic A>
typename A::Integer EcmLevelSearch(const A& arith, const EcmWidePlan& plan, std::uint32_t rounds,
                                   std::uint64_t& sigma, unsigned threads, FactorProgress* progress,
                                   std::uint64_t& curves, bool& cancelled)
{
    using Integer = typename A::Integer;
#if defined(KELVARO_GMP)
    if constexpr (std::is_same_v<Integer, mpz_class>) {
        if (EcmVectorPays(arith.modulus())) {
            const mpz_class& n = arith.modulus();
            auto round = [&](std::uint64_t first, auto&& halt) {
                using Halt = std::remove_cvref_t<decltype(halt)>;
                const EcmHalt ask { [](void* h) { return (*static_cast<Halt*>(h))(); },
                                    const_cast<Halt*>(&halt) };
                return EcmVectorRound(n, plan, first, ask);
            };
            const std::uint32_t vectorRounds =
                (rounds * kEcmLanes + kEcmVectorCurves - 1) / kEcmVectorCurves;
            return EcmRounds<Integer>(vectorRounds, kEcmVectorCurves, round, sigma, threads,
                                      progress, curves, cancelled);
        }
    }
#endif
    auto planFor = [&](std::uint64_t) -> const EcmWidePlan& { return plan; };
    auto never = [](std::uint64_t) { return false; };
    auto round = [&](std::uint64_t first, auto&& halt) {
        return EcmFactor<A>(arith, 1, planFor, never, halt, first);
    };
    return EcmRounds<Integer>(rounds, kEcmLanes, round, sigma, threads, progress, curves,
                              cancelled);
}

/* A proper divisor of the odd composite modulus of arith, no perfect power,
   or nothing when progress says to stop; threads (this one included) may
   run the curves (EcmLevelSearch) and the sieve.  Which divisor turns up
   first may depend on threads; the primes it leads to do not.  */
template <ModularArithmetic A>
std::optional<typename A::Integer> FindDivisor(const A& arith, FactorProgress* progress,
                                               unsigned threads = 1)
{
    using Integer = typename A::Integer;
    const Integer& n = arith.modulus();
    const Integer unit = 1;
    const int bits = BitWidth(n);
    if (progress && progress->Cancelled())
        return std::nullopt;
    if (progress)
        progress->Report(FactorMethod::Rho, 0, 0);
    const ExactWalk<A> walks[2] = { { arith, arith.toResidue(1) }, { arith, arith.toResidue(3) } };
    if (const Integer d = PollardBrent(walks, n, kWideRhoRounds); d != Integer(0))
        return d;
    if (const Integer d = FermatFor(n); d != Integer(0))
        return d;

    std::uint64_t sigma = 6, curves = 0;
    const bool sieves = bits >= kSieveFromBits && bits <= kSieveToBits;
    bool vectors = false;
#if defined(KELVARO_GMP)
    if constexpr (std::is_same_v<Integer, mpz_class>)
        vectors = EcmVectorPays(n);
#endif
    const SievePoint sieveAt = vectors ? SieveAfterVector(bits) : SieveAfter(bits);
    for (std::size_t level = 0;; ++level) {
        if (const PMinus1Bounds bounds = PMinus1For(bits);
            level == kPMinus1AfterLevel && bounds.b1 != 0) {
            if (progress)
                progress->Report(FactorMethod::PMinus1, 0, 0);
            bool cancelled = false;
            const Integer d = PollardPMinus1(arith, bounds, [&] {
                cancelled = progress && progress->Cancelled();
                return cancelled;
            });
            if (cancelled)
                return std::nullopt;
            if (d != Integer(0))
                return d;
        }
        const std::size_t at = level < kEcmLevelCount ? level : kEcmLevelCount - 1;
        const std::uint32_t rounds = kEcmLevels[at].rounds;
        // The level's rounds before the sieve, when the sieve comes within it.
        const bool sieveHere = sieves && level == sieveAt.levels;
        const std::uint32_t before = sieveHere ? std::min(sieveAt.rounds, rounds) : rounds;
        bool cancelled = false;
        Integer d = EcmLevelSearch(arith, EcmLevelPlan(at), before, sigma, threads, progress,
                                   curves, cancelled);
        if (!cancelled && d == Integer(0) && sieveHere) {
            if (progress)
                progress->Report(FactorMethod::QuadraticSieve, 0, 0);
            if (std::optional<Integer> found = QuadraticSieveFor(n, progress, threads))
                return found;
            if (progress && progress->Cancelled())
                return std::nullopt;
            d = EcmLevelSearch(arith, EcmLevelPlan(at), rounds - before, sigma, threads, progress,
                               curves, cancelled);
        }
        if (cancelled)
            return std::nullopt;
        if (d != Integer(0) && d != unit)
            return d;
    }
}

}  // namespace kelvaro
