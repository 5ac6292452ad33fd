#include "factor/factorise.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

namespace kelvaro {

namespace {

using u128 = unsigned __int128;

/* Inverse of an odd a modulo 2^64, by Newton's iteration x' = x (2 - a x).
   If a x = 1 + e 2^k then a x' = (1 + e 2^k)(1 - e 2^k) = 1 - e^2 2^2k, so each
   step doubles the number of correct low bits.  a itself is correct to 3 bits
   (every odd square is 1 mod 8), so five steps reach 3 * 2^5 = 96 > 64.  */
constexpr std::uint64_t inverse64(std::uint64_t a)
{
    std::uint64_t x = a;
    for (int i = 0; i < 5; ++i)
        x *= 2 - a * x;
    return x;
}

/* Divisibility without division.  For odd d with inverse i (d i = 1 mod 2^64),
   the map n -> n i mod 2^64 is a bijection that sends the multiples k d,
   0 <= k <= floor((2^64 - 1) / d), to exactly the values k.  So d divides n
   iff n i mod 2^64 <= floor((2^64 - 1) / d), and then n i is the quotient.  */
struct TrialDivisor {
    std::uint32_t divisor;
    std::uint64_t inverse;
    std::uint64_t maxQuotient;
};

// Trial candidates past 2 stop here; beyond it Pollard-Brent finds a factor
// sooner than walking the candidates up to it.
constexpr std::uint32_t kTrialBound = 1000;

/* The candidate sequence of the long loop after 2: 3, 5, then every odd number
   from 7 on whose last decimal digit is not 5.  Odd composites such as 9 and 21
   stay in: they never divide, because their prime factors come first.  */
constexpr std::size_t countCandidates()
{
    std::size_t count = 2;
    for (std::uint32_t d = 7; d <= kTrialBound; d += 2)
        if (d % 10 != 5)
            ++count;
    return count;
}

constexpr auto kCandidates = [] {
    std::array<TrialDivisor, countCandidates()> table {};
    std::size_t i = 0;
    auto add = [&](std::uint32_t d) {
        table[i++] = { d, inverse64(d), ~std::uint64_t(0) / d };
    };
    add(3);
    add(5);
    for (std::uint32_t d = 7; d <= kTrialBound; d += 2)
        if (d % 10 != 5)
            add(d);
    return table;
}();

/* Binary gcd (Stein).  gcd(a, b) = gcd(a, b - a) and factors of 2 are taken out
   as counts of trailing zeros; used here with an odd b, so no power of two is
   common.  gcd(0, b) = b, which is how a product of differences that reached
   0 mod n shows up as the trivial factor n.  */
std::uint64_t gcdOdd(std::uint64_t a, std::uint64_t b)
{
    if (a == 0)
        return b;
    a >>= std::countr_zero(a);
    while (a != b) {
        if (a > b)
            std::swap(a, b);
        b -= a;
        b >>= std::countr_zero(b);
    }
    return a;
}

/* Montgomery arithmetic modulo an odd n < 2^64, with R = 2^64.
   A residue x is held as x R mod n.  mul(a, b) computes a b R^-1 mod n (REDC):
   let t = a b < n^2 and m = t ninv mod 2^64, so m n = t (mod 2^64).  Then
   t - m n is a multiple of 2^64 whose quotient is hi(t) - hi(m n) exactly (the
   low words cancel, so no borrow crosses), and it lies in (-n, n) because
   t < n 2^64 and m n < n 2^64; one conditional add of n makes it the residue.
   Nothing overflows for any odd n below 2^64.  */
struct Montgomery {
    std::uint64_t n;
    std::uint64_t ninv; // n^-1 mod 2^64
    std::uint64_t one;  // R mod n
    std::uint64_t r2;   // R^2 mod n

    explicit Montgomery(std::uint64_t modulus)
        : n(modulus)
        , ninv(inverse64(modulus))
        , one((0 - modulus) % modulus)
        , r2(static_cast<std::uint64_t>(u128(one) * one % modulus))
    {
    }

    std::uint64_t mul(std::uint64_t a, std::uint64_t b) const
    {
        const u128 t = u128(a) * b;
        const std::uint64_t m = static_cast<std::uint64_t>(t) * ninv;
        const std::uint64_t mnHigh = static_cast<std::uint64_t>((u128(m) * n) >> 64);
        const std::uint64_t tHigh = static_cast<std::uint64_t>(t >> 64);
        const std::uint64_t r = tHigh - mnHigh;
        return tHigh < mnHigh ? r + n : r;
    }

    // a + b mod n for a, b < n, without overflowing near 2^64.
    std::uint64_t add(std::uint64_t a, std::uint64_t b) const
    {
        const std::uint64_t gap = n - b;
        return a >= gap ? a - gap : a + b;
    }

    std::uint64_t toMontgomery(std::uint64_t x) const { return mul(x % n, r2); }

    std::uint64_t pow(std::uint64_t base, std::uint64_t e) const
    {
        std::uint64_t result = one;
        while (e != 0) {
            if (e & 1)
                result = mul(result, base);
            base = mul(base, base);
            e >>= 1;
        }
        return result;
    }
};

/* Strong probable-prime test to base a for odd n > 2, n - 1 = d 2^s with d odd:
   n passes if a^d = 1 or a^(d 2^j) = -1 for some 0 <= j < s.  Every prime
   passes (the only square roots of 1 modulo a prime are 1 and -1).  Worked in
   Montgomery form, where 1 and -1 are `one` and n - `one`.  */
bool strongProbablePrime(const Montgomery& mont, std::uint64_t d, int s, std::uint64_t a)
{
    const std::uint64_t minusOne = mont.n - mont.one;
    std::uint64_t x = mont.pow(mont.toMontgomery(a), d);
    if (x == mont.one || x == minusOne)
        return true;
    for (int j = 1; j < s; ++j) {
        x = mont.mul(x, x);
        if (x == minusOne)
            return true;
        if (x == mont.one)
            return false;
    }
    return false;
}

/* The rho walk x -> x^2 R^-1 + c (mod n) on Montgomery residues.  It is a
   polynomial map modulo n, hence also modulo every prime p dividing n, which
   is all the rho argument needs: the walk modulo p falls into a cycle after
   about sqrt(p) steps, long before the walk modulo n does.

   For n < 2^60 (every 16-digit value) the walk skips all reductions: REDC of
   t < n 2^64 gives hi(t) - hi(m n) in (-n, n), so adding n unconditionally
   leaves a representative in (0, 2n), and adding c < n keeps it below 3n.
   The next square is then below 9 n^2 < n 2^64 and REDC stays valid.  Only
   congruences mod n matter to the gcds, so the spare multiples of n are
   harmless, and the critical path loses its compare and select.  */
struct ExactWalk {
    Montgomery mont;
    std::uint64_t c;
    std::uint64_t step(std::uint64_t x) const { return mont.add(mont.mul(x, x), c); }
    std::uint64_t mul(std::uint64_t a, std::uint64_t b) const { return mont.mul(a, b); }
};

struct LazyWalk {
    static constexpr std::uint64_t kLimit = std::uint64_t(1) << 60;
    std::uint64_t n;
    std::uint64_t ninv;
    std::uint64_t c;

    std::uint64_t mul(std::uint64_t a, std::uint64_t b) const
    {
        const u128 t = u128(a) * b;
        const std::uint64_t m = static_cast<std::uint64_t>(t) * ninv;
        const std::uint64_t mnHigh = static_cast<std::uint64_t>((u128(m) * n) >> 64);
        return static_cast<std::uint64_t>(t >> 64) - mnHigh + n;
    }
    std::uint64_t step(std::uint64_t x) const { return mul(x, x) + c; }
};

/* Pollard's rho with Brent's cycle finding.  x is parked at positions 2^k - 1
   while y walks the next 2^k steps; a prime p | n is caught once x = y (mod p),
   i.e. p | gcd(x - y, n).  Instead of one gcd per step the differences are
   multiplied together modulo n and one gcd is taken per block of kBlock steps:
   p divides the product as soon as it divides one factor.  If a block brings
   the whole of n in at once (the walks met modulo every prime in the same
   block, or x = y outright), the block is replayed from its start one gcd at a
   time.

   Two walks with different constants run side by side.  Each step is a chain
   of dependent multiplications, so one walk leaves most of the multiplier
   idle; the second costs little and the first of the two to meet wins, which
   cuts the expected number of steps by about sqrt(2).  Returns a proper divisor
   of n, or 0 when both walks fail.  */
template <class Walk>
std::uint64_t pollardBrent(const Walk (&walk)[2], std::uint64_t n)
{
    constexpr std::uint64_t kBlock = 64;
    std::uint64_t y[2] = { 2, 2 }; // any start will do
    std::uint64_t x[2] = { 2, 2 };
    std::uint64_t ys[2] = { 2, 2 };
    std::uint64_t product[2] = { 1, 1 };
    std::uint64_t g[2] = { 1, 1 };
    auto distance = [](std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; };

    for (std::uint64_t r = 1; g[0] == 1 && g[1] == 1; r <<= 1) {
        x[0] = y[0];
        x[1] = y[1];
        for (std::uint64_t i = 0; i < r; ++i) {
            y[0] = walk[0].step(y[0]);
            y[1] = walk[1].step(y[1]);
        }
        for (std::uint64_t k = 0; k < r && g[0] == 1 && g[1] == 1; k += kBlock) {
            ys[0] = y[0];
            ys[1] = y[1];
            const std::uint64_t steps = std::min(kBlock, r - k);
            for (std::uint64_t i = 0; i < steps; ++i) {
                y[0] = walk[0].step(y[0]);
                y[1] = walk[1].step(y[1]);
                product[0] = walk[0].mul(product[0], distance(x[0], y[0]));
                product[1] = walk[1].mul(product[1], distance(x[1], y[1]));
            }
            g[0] = gcdOdd(product[0], n);
            g[1] = gcdOdd(product[1], n);
        }
    }
    for (int j = 0; j < 2; ++j) {
        if (g[j] == n) {
            do {
                ys[j] = walk[j].step(ys[j]);
                g[j] = gcdOdd(distance(x[j], ys[j]), n);
            } while (g[j] == 1);
        }
        if (g[j] != 1 && g[j] != n)
            return g[j];
    }
    return 0;
}

// Walks with constants c and c + 1.
std::uint64_t pollardBrent(std::uint64_t n, std::uint64_t c)
{
    if (n < LazyWalk::kLimit) {
        const std::uint64_t ninv = inverse64(n);
        const LazyWalk walks[2] = { { n, ninv, c }, { n, ninv, c + 1 } };
        return pollardBrent(walks, n);
    }
    const Montgomery mont(n);
    const ExactWalk walks[2] = { { mont, c }, { mont, c + 1 } };
    return pollardBrent(walks, n);
}

/* Splits an odd composite m, none of whose prime factors is below the trial
   bound, into primes, appended to out in increasing order.  Each split by rho
   gives two proper divisors, each either prime or split again; with every
   factor above the bound there are at most a handful.  */
void splitComposite(std::uint64_t m, std::uint64_t* out, std::size_t& count)
{
    std::uint64_t pending[kMaxPrimeFactors];
    std::size_t top = 0;
    pending[top++] = m;
    const std::size_t first = count;
    std::uint64_t c = 1;
    while (top != 0) {
        const std::uint64_t value = pending[--top];
        if (IsPrime(value)) {
            out[count++] = value;
            continue;
        }
        std::uint64_t d;
        while ((d = pollardBrent(value, c)) == 0)
            c += 2;
        pending[top++] = d;
        pending[top++] = value / d;
    }
    for (std::size_t i = first + 1; i < count; ++i) // insertion sort, a few items
        for (std::size_t j = i; j > first && out[j - 1] > out[j]; --j)
            std::swap(out[j - 1], out[j]);
}

} // namespace

std::uint64_t RealMod(std::uint64_t p, std::uint64_t q)
{
    return q == 0 ? 0 : p % q;
}

/* floor(sqrt(n)).  The double square root is within one or two of the answer
   (n loses its low bits on conversion above 2^53), so it is clamped to
   2^32 - 1, whose square still fits, and corrected both ways by exact
   integer squares.  */
std::uint64_t IntegerSqrt(std::uint64_t n)
{
    constexpr std::uint64_t kMaxRoot = 0xFFFFFFFFu;
    std::uint64_t r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    if (r > kMaxRoot)
        r = kMaxRoot;
    while (r * r > n)
        --r;
    while (r < kMaxRoot && (r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

/* Deterministic Miller-Rabin.  No odd composite below 4 759 123 141 is a strong
   probable prime to all of the bases 2, 7, 61 (Jaeschke), and none below 2^64
   to all of 2, 325, 9375, 28178, 450775, 9780504, 1795265022 (Sinclair).  The
   large set is used only above the first range, where every base is below n.
   Small n are settled by the primes up to 37 (below 41^2 that is a proof).  */
bool IsPrime(std::uint64_t n)
{
    constexpr std::uint64_t kSmallPrimes[] = { 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37 };
    if (n < 2)
        return false;
    for (std::uint64_t p : kSmallPrimes) {
        if (n == p)
            return true;
        if (n % p == 0)
            return false;
    }
    if (n < 41 * 41)
        return true;

    const Montgomery mont(n);
    const int s = std::countr_zero(n - 1);
    const std::uint64_t d = (n - 1) >> s;
    auto passesAll = [&](const auto& bases) {
        for (std::uint64_t a : bases)
            if (!strongProbablePrime(mont, d, s, a))
                return false;
        return true;
    };
    if (n < 4759123141u) {
        constexpr std::uint64_t kBases[] = { 2, 7, 61 };
        return passesAll(kBases);
    }
    constexpr std::uint64_t kBases[] = { 2, 325, 9375, 28178, 450775, 9780504, 1795265022 };
    return passesAll(kBases);
}

/* The long loop divides by 2, 3, 5, 7, 9, 11, ... while candidate <= limit =
   floor(sqrt(remaining)) (which implies candidate <= remaining), recomputing
   the limit after each hit; when it stops, remaining is 1 or a prime and is the
   cofactor.  Its calls are therefore exactly the prime factorisation in
   nondecreasing order.  Here the twos come out by counting trailing zeros, the
   candidates up to kTrialBound by the division-free test, and what is left
   after them has no factor below the bound: Miller-Rabin says whether it is
   the cofactor itself, and otherwise rho splits it into the primes the loop
   would have reached one by one, all larger than any hit so far.  */
std::size_t PrimeFactors(std::uint64_t n, std::uint64_t (&out)[kMaxPrimeFactors])
{
    std::size_t count = 0;
    if (n < 2)
        return 0;

    std::uint64_t remaining = n;
    const int twos = std::countr_zero(remaining);
    for (int i = 0; i < twos; ++i)
        out[count++] = 2;
    remaining >>= twos;
    std::uint64_t limit = IntegerSqrt(remaining);

    bool exhausted = true;
    for (const TrialDivisor& candidate : kCandidates) {
        if (candidate.divisor > limit) {
            exhausted = false;
            break;
        }
        std::uint64_t quotient = remaining * candidate.inverse;
        if (quotient <= candidate.maxQuotient) {
            do {
                out[count++] = candidate.divisor;
                remaining = quotient;
                quotient = remaining * candidate.inverse;
            } while (quotient <= candidate.maxQuotient);
            limit = IntegerSqrt(remaining);
        }
    }

    if (remaining > 1) {
        if (exhausted && !IsPrime(remaining))
            splitComposite(remaining, out, count);
        else
            out[count++] = remaining;
    }
    return count;
}

} // namespace kelvaro
