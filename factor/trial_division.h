#pragma once

/* Trial division by the odd primes up to a small bound, without division.

   For odd d with inverse i (d i = 1 mod 2^64), the map n -> n i mod 2^64 is a
   bijection that sends the multiples k d, 0 <= k <= floor((2^64 - 1) / d), to
   exactly the values k.  So d divides n iff n i mod 2^64 <=
   floor((2^64 - 1) / d), and then n i is the quotient.

   Plain trial division by 2, 3, 5, 7, 9, 11, ... also tries odd composites
   such as 9 and 21, but they never divide: their prime factors come first and
   have been divided out.  So only the odd primes up to the bound are tried.
   A value with no prime factor up to the bound is prime (or 1) when it is
   below the square of the first prime past the bound.  */

#include "factor/double_word.h"
#include "factor/montgomery_word.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace kelvaro {

struct TrialDivisor {
    std::uint32_t divisor;
    std::uint64_t inverse;
    std::uint64_t maxQuotient;
};

// Trial division past 2 stops here; beyond it Pollard-Brent finds a factor
// sooner than walking the candidates up to it.
inline constexpr std::uint32_t kTrialBound = 1000;

constexpr bool IsSmallPrime(std::uint32_t d)
{
    if (d < 2)
        return false;
    for (std::uint32_t q = 2; q * q <= d; ++q)
        if (d % q == 0)
            return false;
    return true;
}

namespace detail {

constexpr std::size_t countTrialPrimes()
{
    std::size_t count = 0;
    for (std::uint32_t d = 3; d <= kTrialBound; d += 2)
        if (IsSmallPrime(d))
            ++count;
    return count;
}

}  // namespace detail

inline constexpr auto kTrialDivisors = [] {
    std::array<TrialDivisor, detail::countTrialPrimes()> table {};
    std::size_t i = 0;
    for (std::uint32_t d = 3; d <= kTrialBound; d += 2)
        if (IsSmallPrime(d))
            table[i++] = { d, InverseWord(d), ~std::uint64_t(0) / d };
    return table;
}();

/* Past the bound, a word with no factor up to it that is below
   kSecondBound^2 is prime or the product of two primes below kSecondBound
   (three would pass 1000^3): the primes from the bound to kSecondBound
   settle it by the same division-free test, more cheaply than the
   primality test and rho would.  */
inline constexpr std::uint32_t kSecondBound = 4096;

namespace detail {

constexpr std::size_t countSecondPrimes()
{
    std::size_t count = 0;
    for (std::uint32_t d = kTrialBound + 1; d < kSecondBound; d += 2)
        if (IsSmallPrime(d))
            ++count;
    return count;
}

}  // namespace detail

inline constexpr auto kSecondDivisors = [] {
    std::array<TrialDivisor, detail::countSecondPrimes()> table {};
    std::size_t i = 0;
    for (std::uint32_t d = kTrialBound + 1; d < kSecondBound; d += 2)
        if (IsSmallPrime(d))
            table[i++] = { d, InverseWord(d), ~std::uint64_t(0) / d };
    return table;
}();

/* For odd n < kSecondBound^2 with no prime factor up to the trial bound: its
   smallest prime factor below sqrt(n), or 0 when n is prime.  */
inline std::uint64_t SmallestSecondFactor(std::uint64_t n)
{
    for (const TrialDivisor& candidate : kSecondDivisors) {
        if (std::uint64_t(candidate.divisor) * candidate.divisor > n)
            return 0;
        if (n * candidate.inverse <= candidate.maxQuotient)
            return candidate.divisor;
    }
    return 0;
}

inline constexpr std::uint64_t kPrimeBelow = [] {
    std::uint64_t p = kTrialBound + 1;
    while (!IsSmallPrime(static_cast<std::uint32_t>(p)))
        ++p;
    return p * p;
}();

/* Divides the odd primes up to the bound out of the odd value remaining,
   calling found(p) once per prime factor, in increasing order; only the
   divisors up to the square root of what remains are tried (d^2 against
   what remains: no root to take).  Returns true when every divisor was
   tried (what remains has no factor up to the bound), false when the square
   root stopped it first (what remains is 1 or prime).  */
template <class Found> bool DivideSmallPrimes(std::uint64_t& remaining, Found&& found)
{
    KELVARO_PRECONDITION(remaining % 2 == 1);
    for (const TrialDivisor& candidate : kTrialDivisors) {
        if (std::uint64_t(candidate.divisor) * candidate.divisor > remaining)
            return false;
        std::uint64_t quotient = remaining * candidate.inverse;
        while (quotient <= candidate.maxQuotient) {
            found(candidate.divisor);
            remaining = quotient;
            quotient = remaining * candidate.inverse;
        }
    }
    return true;
}

/* The same test on two words: with i the inverse of d modulo 2^128, d divides
   n < 2^128 iff n i mod 2^128 <= floor((2^128 - 1) / d).  */
struct TrialDivisorDouble {
    std::uint32_t divisor;
    DoubleWord inverse;
    DoubleWord maxQuotient;
};

inline constexpr auto kTrialDivisorsDouble = [] {
    std::array<TrialDivisorDouble, kTrialDivisors.size()> table {};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::uint64_t d = kTrialDivisors[i].divisor;
        const std::uint64_t high = ~std::uint64_t(0) / d;
        std::uint64_t rest = 0;
        const std::uint64_t low =
            portable::DivWide(~std::uint64_t(0) % d, ~std::uint64_t(0), d, rest);
        table[i] = { kTrialDivisors[i].divisor, InverseDoubleWord(d), DoubleWord(high, low) };
    }
    return table;
}();

/* Divides the odd primes up to the bound out of the odd remaining < 2^128,
   calling found(p) for each, until what remains fits a word (the word
   routine goes on from there) or every divisor was tried; returns how many
   divisors were tried.  */
template <class Found> std::size_t DivideSmallPrimes(DoubleWord& remaining, Found&& found)
{
    KELVARO_PRECONDITION(remaining.lo % 2 == 1);
    std::size_t i = 0;
    for (; i < kTrialDivisorsDouble.size() && remaining.hi != 0; ++i) {
        const TrialDivisorDouble& candidate = kTrialDivisorsDouble[i];
        DoubleWord quotient = MulLow(remaining, candidate.inverse);
        while (quotient <= candidate.maxQuotient) {
            found(candidate.divisor);
            remaining = quotient;
            quotient = MulLow(remaining, candidate.inverse);
        }
    }
    return i;
}

}  // namespace kelvaro
