#include "factor/factorise.h"

#include "factor/widemul.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

namespace kelvaro {

namespace {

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

// Trial division past 2 stops here; beyond it Pollard-Brent finds a factor
// sooner than walking the candidates up to it.
constexpr std::uint32_t kTrialBound = 1000;

constexpr bool isSmallPrime(std::uint32_t d)
{
    if (d < 2)
        return false;
    for (std::uint32_t q = 2; q * q <= d; ++q)
        if (d % q == 0)
            return false;
    return true;
}

/* The long loop also tries odd composites such as 9 and 21, but they never
   divide: their prime factors come first and have been divided out.  So only
   the odd primes up to the bound are tried, which leaves the calls unchanged.  */
constexpr std::size_t countTrialPrimes()
{
    std::size_t count = 0;
    for (std::uint32_t d = 3; d <= kTrialBound; d += 2)
        if (isSmallPrime(d))
            ++count;
    return count;
}

constexpr auto kCandidates = [] {
    std::array<TrialDivisor, countTrialPrimes()> table {};
    std::size_t i = 0;
    for (std::uint32_t d = 3; d <= kTrialBound; d += 2)
        if (isSmallPrime(d))
            table[i++] = { d, inverse64(d), ~std::uint64_t(0) / d };
    return table;
}();

/* A value with no prime factor up to the bound is prime (or 1) when it is
   below the square of the first prime past the bound.  */
constexpr std::uint64_t kPrimeBelow = [] {
    std::uint64_t p = kTrialBound + 1;
    while (!isSmallPrime(static_cast<std::uint32_t>(p)))
        ++p;
    return p * p;
}();

/* Binary gcd (Stein).  For odd a and b, gcd(a, b) = gcd(|a - b|, min(a, b)),
   and |a - b| is even while min(a, b) is odd, so its factors of 2 can go (a
   count of trailing zeros); used here with an odd b, so no power of two is
   common.  Written with selects, not branches: the comparisons are coin
   tosses.  gcd(0, b) = b, which is how a product of differences that reached
   0 mod n shows up as the trivial factor n.  */
std::uint64_t gcdOdd(std::uint64_t a, std::uint64_t b)
{
    if (a == 0)
        return b;
    a >>= std::countr_zero(a);
    while (a != b) {
        // mask is all ones when a < b; then a - b is negated and b takes a.
        const std::uint64_t difference = a - b;
        const std::uint64_t mask = std::uint64_t(0) - std::uint64_t(a < b);
        b += difference & mask;
        a = ((difference ^ mask) - mask) >> std::countr_zero(difference);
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
// x^2 mod n for x < n; the quotient's high word x^2 / 2^64 is below n.
std::uint64_t squareMod(std::uint64_t x, std::uint64_t n)
{
    const Wide t = MulWide(x, x);
    return ModWide(t.hi, t.lo, n);
}

struct Montgomery {
    std::uint64_t n;
    std::uint64_t ninv;  // n^-1 mod 2^64
    std::uint64_t one;   // R mod n
    std::uint64_t r2;    // R^2 mod n

    explicit Montgomery(std::uint64_t modulus)
        : n(modulus)
        , ninv(inverse64(modulus))
        , one((0 - modulus) % modulus)
        , r2(squareMod(one, modulus))
    {
    }

    std::uint64_t mul(std::uint64_t a, std::uint64_t b) const
    {
        const Wide t = MulWide(a, b);
        const std::uint64_t mnHigh = MulHigh(t.lo * ninv, n);
        const std::uint64_t r = t.hi - mnHigh;
        return t.hi < mnHigh ? r + n : r;
    }

    // a + b mod n for a, b < n, without overflowing near 2^64.
    std::uint64_t add(std::uint64_t a, std::uint64_t b) const
    {
        const std::uint64_t gap = n - b;
        return a >= gap ? a - gap : a + b;
    }

    std::uint64_t sub(std::uint64_t a, std::uint64_t b) const { return a >= b ? a - b : a - b + n; }

    // a / 2 mod n: an odd a < n becomes (a + n) / 2, written so nothing overflows.
    std::uint64_t half(std::uint64_t a) const { return (a >> 1) + ((a & 1) ? (n >> 1) + 1 : 0); }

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
bool strongTail(const Montgomery& mont, std::uint64_t x, int s)
{
    const std::uint64_t minusOne = mont.n - mont.one;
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

bool strongProbablePrime(const Montgomery& mont, std::uint64_t d, int s, std::uint64_t a)
{
    return strongTail(mont, mont.pow(mont.toMontgomery(a), d), s);
}

/* Base 2 by the left-to-right powering, where multiplying by the base is a
   doubling: one modular addition instead of a multiplication per set bit.  */
bool strongProbablePrimeBase2(const Montgomery& mont, std::uint64_t d, int s)
{
    std::uint64_t x = mont.one;
    for (int bit = std::bit_width(d) - 1; bit >= 0; --bit) {
        x = mont.mul(x, x);
        if ((d >> bit) & 1)
            x = mont.add(x, x);
    }
    return strongTail(mont, x, s);
}

/* Jacobi symbol (a / n) for odd n > 0, by quadratic reciprocity: pull out twos
   ((2 / n) = -1 iff n = 3, 5 mod 8), swap (sign flips iff both are 3 mod 4),
   reduce.  0 when a and n share a factor.  */
int jacobi(std::uint64_t a, std::uint64_t n)
{
    int result = 1;
    a %= n;
    while (a != 0) {
        const int twos = std::countr_zero(a);
        a >>= twos;
        if ((twos & 1) && (n % 8 == 3 || n % 8 == 5))
            result = -result;
        if (a % 4 == 3 && n % 4 == 3)
            result = -result;
        std::swap(a, n);
        a %= n;
    }
    return n == 1 ? result : 0;
}

/* Strong Lucas probable-prime test with Selfridge's parameters, for odd n > 2
   given by its Montgomery arithmetic (a square fails: no D would do).  D is
   the first of 5, -7, 9, -11, ... with (D / n) = -1,
   P = 1, Q = (1 - D) / 4.  With n + 1 = d 2^s, d odd, a prime n has U_d = 0 or
   V_(d 2^r) = 0 for some 0 <= r < s.  The sequences are walked up the bits of d
   with U_2k = U_k V_k, V_2k = V_k^2 - 2 Q^k and, for a set bit,
   U_(k+1) = (P U_k + V_k) / 2, V_(k+1) = (D U_k + P V_k) / 2.  A D with
   (D / n) = 0 is a proper factor of n unless |D| = n.  */
bool strongLucasProbablePrime(const Montgomery& mont)
{
    const std::uint64_t n = mont.n;
    const std::uint64_t root = IntegerSqrt(n);
    if (root * root == n)  // no D would do
        return false;
    std::int64_t D = 5;
    for (;;) {
        const std::uint64_t magnitude = static_cast<std::uint64_t>(D < 0 ? -D : D);
        int j = jacobi(D < 0 ? n - magnitude % n : magnitude, n);
        if (j == -1)
            break;
        if (j == 0 && magnitude % n != 0)
            return false;
        D = D < 0 ? -D + 2 : -(D + 2);
    }
    auto residue = [&](std::int64_t v) {
        const std::uint64_t m = mont.toMontgomery(static_cast<std::uint64_t>(v < 0 ? -v : v));
        return v < 0 ? mont.sub(0, m) : m;
    };
    const std::uint64_t mD = residue(D);
    const std::uint64_t mQ = residue((1 - D) / 4);

    const std::uint64_t np1 = n + 1;  // n < 2^64 - 1: 2^64 - 1 is divisible by 3
    const int s = std::countr_zero(np1);
    const std::uint64_t d = np1 >> s;

    std::uint64_t u = mont.one;  // U_1
    std::uint64_t v = mont.one;  // V_1 = P
    std::uint64_t qk = mQ;       // Q^1
    for (int bit = std::bit_width(d) - 2; bit >= 0; --bit) {
        u = mont.mul(u, v);
        v = mont.sub(mont.mul(v, v), mont.add(qk, qk));
        qk = mont.mul(qk, qk);
        if ((d >> bit) & 1) {
            const std::uint64_t nextU = mont.half(mont.add(u, v));
            v = mont.half(mont.add(mont.mul(mD, u), v));
            u = nextU;
            qk = mont.mul(qk, mQ);
        }
    }
    if (u == 0 || v == 0)
        return true;
    for (int r = 1; r < s; ++r) {
        v = mont.sub(mont.mul(v, v), mont.add(qk, qk));
        if (v == 0)
            return true;
        qk = mont.mul(qk, qk);
    }
    return false;
}

/* For odd n with no prime factor up to 37 and n >= 41^2.  No odd composite
   below 4 759 123 141 is a strong probable prime to all of the bases 2, 7, 61
   (Jaeschke).  Above that, Baillie-PSW: a strong probable prime to base 2 that
   is also a strong Lucas probable prime; the two kinds of pseudoprime have no
   member in common below 2^64 (Feitsma's list of base-2 strong pseudoprimes,
   checked by Gilchrist).  */
bool isPrimeWithoutSmallFactors(std::uint64_t n)
{
    const Montgomery mont(n);
    const int s = std::countr_zero(n - 1);
    const std::uint64_t d = (n - 1) >> s;
    if (!strongProbablePrimeBase2(mont, d, s))
        return false;
    if (n < 4759123141u)
        return strongProbablePrime(mont, d, s, 7) && strongProbablePrime(mont, d, s, 61);
    return strongLucasProbablePrime(mont);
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
        const Wide t = MulWide(a, b);
        return t.hi - MulHigh(t.lo * ninv, n) + n;
    }
    std::uint64_t step(std::uint64_t x) const { return mul(x, x) + c; }
};

/* Pollard's rho with Brent's cycle finding.  In round r (r = 1, 2, 4, ...) x is
   parked where y stands, y takes r steps unchecked and is then compared with
   x over its next r steps; a prime p | n is caught once x = y (mod p), i.e.
   p | gcd(x - y, n).  Instead of one gcd per comparison the differences are
   multiplied together modulo n and one gcd is taken per block: p divides the
   product as soon as it divides one factor.  The rounds up to kBlock / 2 form
   a single block (no factor is below the trial bound, so a meeting this early
   is unlikely and the small gcds would be wasted); later rounds are cut into
   blocks of kBlock.

   Two walks with different constants run side by side.  Each step is a chain
   of dependent multiplications, so one walk leaves most of the multiplier
   idle; the second costs little and the first of the two to meet wins, which
   cuts the expected number of steps by about sqrt(2).  One gcd serves both:
   it is taken of the product of the two products, and only when that shares a
   factor with n are the two looked at apart.  If a walk's product brings the
   whole of n in at once (it met modulo every prime in the same block, or
   x = y outright), that walk is replayed from the start of the block one gcd
   at a time.  Returns a proper divisor of n, or 0 when both walks fail.  */
template <class Walk>
std::uint64_t pollardBrent(const Walk (&walk)[2], std::uint64_t n, std::uint64_t maxRound)
{
    constexpr std::uint64_t kBlock = 64;
    auto distance = [](std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; };

    // Where the current block began: round r, k comparisons into it.
    struct Mark {
        std::uint64_t r, k, x, y;
    };
    auto replay = [&](const Walk& w, Mark m) {
        for (;;) {
            for (; m.k < m.r; ++m.k) {
                m.y = w.step(m.y);
                const std::uint64_t g = gcdOdd(distance(m.x, m.y), n);
                if (g != 1)
                    return g;  // reached no later than the block's end
            }
            m.r <<= 1;
            m.k = 0;
            m.x = m.y;
            for (std::uint64_t i = 0; i < m.r; ++i)
                m.y = w.step(m.y);
        }
    };

    std::uint64_t y[2] = { 2, 2 };  // any start will do
    std::uint64_t x[2];
    std::uint64_t product[2] = { 1, 1 };
    Mark mark[2];
    auto settle = [&]() -> std::uint64_t {  // 1 to go on, else the result
        if (gcdOdd(walk[0].mul(product[0], product[1]), n) == 1)
            return 1;
        for (int j = 0; j < 2; ++j) {
            std::uint64_t g = gcdOdd(product[j], n);
            if (g == n)
                g = replay(walk[j], mark[j]);
            if (g != 1 && g != n)
                return g;
        }
        return 0;
    };
    auto compare = [&](std::uint64_t steps) {
        for (std::uint64_t i = 0; i < steps; ++i) {
            y[0] = walk[0].step(y[0]);
            y[1] = walk[1].step(y[1]);
            product[0] = walk[0].mul(product[0], distance(x[0], y[0]));
            product[1] = walk[1].mul(product[1], distance(x[1], y[1]));
        }
    };
    auto park = [&](std::uint64_t r) {
        x[0] = y[0];
        x[1] = y[1];
        for (std::uint64_t i = 0; i < r; ++i) {
            y[0] = walk[0].step(y[0]);
            y[1] = walk[1].step(y[1]);
        }
    };

    std::uint64_t r = 1;
    for (; r < kBlock; r <<= 1) {
        park(r);
        if (r == 1)
            for (int j = 0; j < 2; ++j)
                mark[j] = { 1, 0, x[j], y[j] };
        compare(r);
    }
    if (const std::uint64_t g = settle(); g != 1)
        return g;
    for (; r <= maxRound; r <<= 1) {
        park(r);
        for (std::uint64_t k = 0; k < r; k += kBlock) {
            for (int j = 0; j < 2; ++j)
                mark[j] = { r, k, x[j], y[j] };
            compare(kBlock);
            if (const std::uint64_t g = settle(); g != 1)
                return g;
        }
    }
    return 0;
}

// Walks with constants c and c + 1.
std::uint64_t pollardBrent(std::uint64_t n, std::uint64_t c, std::uint64_t maxRound)
{
    if (n < LazyWalk::kLimit) {
        const std::uint64_t ninv = inverse64(n);
        const LazyWalk walks[2] = { { n, ninv, c }, { n, ninv, c + 1 } };
        return pollardBrent(walks, n, maxRound);
    }
    const Montgomery mont(n);
    const ExactWalk walks[2] = { { mont, c }, { mont, c + 1 } };
    return pollardBrent(walks, n, maxRound);
}

/* Lenstra's elliptic-curve method.  On a curve E over Z/nZ the same formulas
   work modulo every prime p | n, where the points form a group of some order
   #E(F_p) in [p + 1 - 2 sqrt p, p + 1 + 2 sqrt p].  If that order divides k,
   then [k] P is the neutral element modulo p, whose projective Z coordinate is
   0 mod p, so p | gcd(Z, n); a curve whose order is smooth is found by chance,
   and another curve gives another order.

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
   primes up to B1 not above B1, one prime at a time by a short differential
   chain (below).  Stage 2 catches an order
   that is B1-smooth but for one prime q in (B1, B2]: then [q] Q = O (mod p).
   With D = 60, every such q is m D + j or m D - j with j odd, prime to 60,
   below 30, and [q] Q = O means [m D] Q = -/+ [j] Q, same x, so p divides
   X_m Z_j - X_j Z_m for the giant step R_m = [m D] Q and baby step [j] Q.
   That is (X_m - X_j)(Z_m + Z_j) - X_m Z_m + X_j Z_j: with the two products
   at hand, one multiplication per pair and one to gather it into the running
   product, whose gcd with n is taken once at the end.  */
struct EcmPoint {
    std::uint64_t x, z;
};

/* Several curves are run side by side, one lane each.  A step on one curve is
   a short chain of dependent multiplications that leaves the multiplier idle
   most of the time; the lanes are independent, so their chains overlap.  */
constexpr int kEcmLanes = 4;
using EcmPoints = std::array<EcmPoint, kEcmLanes>;

/* Below 2^58 the curve arithmetic skips its reductions, as the rho walk does
   below 2^60.  A product comes out of REDC in (0, 2n) (see LazyWalk); a sum
   of two such values is left below 4n, and a difference a - b is taken as
   a - b + 2n, in (0, 4n) when b < 2n.  The formulas only ever subtract a
   product (or a canonical residue), add at most three of them and multiply
   values below 8n, so every REDC input stays below 64 n^2 < n 2^64.  Only
   congruences mod n reach the gcds.  */
struct LazyMontgomery {
    static constexpr std::uint64_t kLimit = std::uint64_t(1) << 58;
    std::uint64_t n;
    std::uint64_t ninv;

    explicit LazyMontgomery(const Montgomery& exact)
        : n(exact.n)
        , ninv(exact.ninv)
    {
    }

    std::uint64_t mul(std::uint64_t a, std::uint64_t b) const
    {
        const Wide t = MulWide(a, b);
        return t.hi - MulHigh(t.lo * ninv, n) + n;
    }
    std::uint64_t add(std::uint64_t a, std::uint64_t b) const { return a + b; }
    std::uint64_t sub(std::uint64_t a, std::uint64_t b) const { return a - b + 2 * n; }
};

template <class Arithmetic> struct EcmCurves {
    Arithmetic m;
    std::uint64_t a[kEcmLanes], c[kEcmLanes];  // a24 = a / c on each lane

    EcmPoints twice(const EcmPoints& p) const
    {
        EcmPoints r;
        for (int l = 0; l < kEcmLanes; ++l) {
            const std::uint64_t sum = m.add(p[l].x, p[l].z), diff = m.sub(p[l].x, p[l].z);
            const std::uint64_t sum2 = m.mul(sum, sum), diff2 = m.mul(diff, diff);
            const std::uint64_t fourXz = m.sub(sum2, diff2);
            const std::uint64_t cDiff2 = m.mul(c[l], diff2);
            r[l] = { m.mul(sum2, cDiff2), m.mul(fourXz, m.add(cDiff2, m.mul(a[l], fourXz))) };
        }
        return r;
    }

    EcmPoints sum(const EcmPoints& p, const EcmPoints& q, const EcmPoints& difference) const
    {
        EcmPoints r;
        for (int l = 0; l < kEcmLanes; ++l) {
            const std::uint64_t u = m.mul(m.sub(p[l].x, p[l].z), m.add(q[l].x, q[l].z));
            const std::uint64_t v = m.mul(m.add(p[l].x, p[l].z), m.sub(q[l].x, q[l].z));
            const std::uint64_t plus = m.add(u, v), minus = m.sub(u, v);
            r[l] = { m.mul(difference[l].z, m.mul(plus, plus)),
                     m.mul(difference[l].x, m.mul(minus, minus)) };
        }
        return r;
    }
};

// The baby steps j: odd, prime to D = 60, below D / 2.
constexpr std::uint32_t kEcmD = 60;
constexpr std::uint32_t kEcmBaby[8] = { 1, 7, 11, 13, 17, 19, 23, 29 };

/* Differential addition chains for the primes of stage 1.  With three points
   [u] P, [v] P and [v - u] P at hand, one addition gives [u + v] P, and the
   chain goes on either with (v, u + v), whose difference is u (step A), or
   with (u, u + v), whose difference is v (step B), starting from (1, 2).
   Read backwards this is the subtractive Euclid algorithm: (u, v) came from
   (v - u, u) if v - u < u, else from (u, v - u), down to (1, 2) exactly when
   gcd(u, v) = 1.  So every r prime to p gives a chain ending at (r, p); the
   one with the fewest steps is kept (r near p / golden ratio, where the
   quotients are all 1, is about best).  A chain costs one doubling and about
   1.5 additions per bit of p, against an addition and a doubling per bit for
   the Montgomery ladder: some 28 % fewer multiplications in stage 1.  */
struct EcmChain {
    std::uint32_t steps = 0;  // bit i set: the i-th step is B
    int length = 0;
};

constexpr EcmChain bestChain(std::uint32_t p)
{
    EcmChain best;
    best.length = 1000;
    for (std::uint32_t r = 1; r < p; ++r) {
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
        if (u == 1 && v == 2 && length < best.length) {
            best.length = length;
            best.steps = 0;
            for (int i = 0; i < length; ++i)
                if ((backward >> i) & 1)
                    best.steps |= std::uint32_t(1) << (length - 1 - i);
        }
    }
    return best;
}

constexpr std::uint32_t kMaxStage1Bound = 256;

constexpr auto kEcmChains = [] {
    std::array<EcmChain, kMaxStage1Bound + 1> chains {};
    for (std::uint32_t p = 3; p <= kMaxStage1Bound; p += 2) {
        if (!isSmallPrime(p))
            continue;
        chains[p] = bestChain(p);
        if (chains[p].length > 32)
            throw "no chain fits the step bits";  // stops the constant evaluation
    }
    return chains;
}();

// [p] q on every lane for an odd prime p, by its chain.
template <class Curves>
EcmPoints multiplyByChain(const Curves& curves, const EcmPoints& q, const EcmChain& chain)
{
    EcmPoints u = q, v = curves.twice(q), difference = q;
    for (int i = 0; i < chain.length; ++i) {
        const EcmPoints next = curves.sum(v, u, difference);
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

/* One choice of bounds: B1, and for each giant step m = 1 .. giants a byte
   whose bit i says that m D + j_i or m D - j_i is a prime in (B1, B2].  */
struct EcmPlan {
    static constexpr std::size_t kMaxGiants = 256;
    std::uint32_t b1 = 0;
    std::uint32_t giants = 0;
    std::uint8_t pairs[kMaxGiants + 1] {};
};

constexpr EcmPlan makeEcmPlan(std::uint32_t b1, std::uint32_t b2)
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
            if ((above > b1 && above <= b2 && isSmallPrime(above)) ||
                (below > b1 && below <= b2 && isSmallPrime(below)))
                plan.pairs[m] |= static_cast<std::uint8_t>(1u << i);
        }
    return plan;
}

// [k] P on every lane: the powers of 2 by doubling, the odd primes by chains.
template <class Curves>
EcmPoints ecmStage1(const Curves& curves, const EcmPoints& p, const EcmPlan& plan)
{
    EcmPoints q = p;
    for (std::uint32_t power = 2; power <= plan.b1; power *= 2)
        q = curves.twice(q);
    for (std::uint32_t prime = 3; prime <= plan.b1; prime += 2) {
        if (kEcmChains[prime].length == 0)
            continue;
        for (std::uint32_t power = prime; power <= plan.b1; power *= prime)
            q = multiplyByChain(curves, q, kEcmChains[prime]);
    }
    return q;
}

// On each lane, the product of X_m Z_j - X_j Z_m over the plan's pairs and
// the lane's stage 1 Z.
template <class Curves>
std::array<std::uint64_t, kEcmLanes> ecmStage2(const Curves& curves, const EcmPoints& q,
                                               const EcmPlan& plan)
{
    const auto& m = curves.m;
    // Odd multiples 1, 3, ..., 31 of q, each from the one two below plus [2] q.
    EcmPoints odd[16];
    const EcmPoints q2 = curves.twice(q);
    odd[0] = q;
    odd[1] = curves.sum(q2, q, q);
    for (int i = 2; i < 16; ++i)
        odd[i] = curves.sum(odd[i - 1], q2, odd[i - 2]);
    EcmPoints baby[8];
    std::uint64_t babyXz[8][kEcmLanes];
    for (int i = 0; i < 8; ++i) {
        baby[i] = odd[kEcmBaby[i] / 2];
        for (int l = 0; l < kEcmLanes; ++l)
            babyXz[i][l] = m.mul(baby[i][l].x, baby[i][l].z);
    }
    const EcmPoints giant = curves.sum(odd[15], odd[14], q2);  // 31 q + 29 q

    std::array<std::uint64_t, kEcmLanes> product;
    for (int l = 0; l < kEcmLanes; ++l)
        product[l] = q[l].z;
    EcmPoints before = giant, r = giant;  // R_(m-1) (once m > 1) and R_m, from m = 1
    for (std::uint32_t step = 1; step <= plan.giants; ++step) {
        if (const std::uint8_t mask = plan.pairs[step]; mask != 0) {
            std::uint64_t rXz[kEcmLanes];
            for (int l = 0; l < kEcmLanes; ++l)
                rXz[l] = m.mul(r[l].x, r[l].z);
            for (int i = 0; i < 8; ++i)
                if ((mask >> i) & 1)
                    for (int l = 0; l < kEcmLanes; ++l) {
                        const std::uint64_t cross =
                            m.mul(m.sub(r[l].x, baby[i][l].x), m.add(r[l].z, baby[i][l].z));
                        product[l] = m.mul(product[l], m.add(m.sub(cross, rXz[l]), babyXz[i][l]));
                    }
        }
        // R_2 by doubling: the addition formula needs a difference other than O.
        const EcmPoints next = step == 1 ? curves.twice(giant) : curves.sum(r, giant, before);
        before = r;
        r = next;
    }
    return product;
}

/* Bounds for factors of growing size, and which of them suits n by its
   size (its smallest factor is at most sqrt(n)).  The first rounds use
   smaller bounds, growing one step a round up to n's own: a composite that
   reaches the curves often has a factor well below sqrt(n), which a cheap
   round finds as well, and when the factors are balanced the cheap round
   still succeeds often enough to pay for itself.  Chosen by measurement on
   the benchmark sets, balanced products of two primes and the cofactors of
   random numbers.  */
constexpr EcmPlan kEcmPlans[] = {
    makeEcmPlan(27, 1000),   // up to 40 bits
    makeEcmPlan(47, 1500),   // up to 44 bits
    makeEcmPlan(70, 1750),   // up to 48 bits
    makeEcmPlan(100, 2500),  // up to 54 bits: every 16-digit value
    makeEcmPlan(125, 3125),  // up to 58 bits
    makeEcmPlan(150, 7500),  // up to 64 bits
};

std::size_t ecmPlanIndex(std::uint64_t n)
{
    const int bits = std::bit_width(n);
    return bits <= 40 ? 0 : bits <= 44 ? 1 : bits <= 48 ? 2 : bits <= 54 ? 3 : bits <= 58 ? 4 : 5;
}

// The plan for a round: two steps below n's own at first, one more each round.
const EcmPlan& ecmPlanForRound(std::size_t sizePlan, std::uint64_t round)
{
    const std::size_t start = sizePlan >= 2 ? sizePlan - 2 : 0;
    return kEcmPlans[std::min<std::size_t>(sizePlan, start + round)];
}

constexpr std::uint64_t kEcmRounds = 32;

/* A proper divisor of the odd composite n, or 0 when no curve found one.  One gcd serves all the lanes of a round: it is taken of
   the product of their products, and only when that is not 1 are the lanes
   looked at one by one.  A lane can bring in every prime of n at once (its
   gcd is n); then its stage 1 Z alone may still split n, else it is given up.  */
template <class Arithmetic> std::uint64_t ecmFactor(const Montgomery& m)
{
    const std::uint64_t n = m.n;
    const std::size_t sizePlan = ecmPlanIndex(n);
    std::uint64_t sigma = 6;
    for (std::uint64_t round = 0; round < kEcmRounds; ++round) {
        // The curves are set up exactly; a lazy Arithmetic takes the values as they are.
        EcmCurves<Arithmetic> curves { Arithmetic(m), {}, {} };
        EcmPoints start;
        for (int l = 0; l < kEcmLanes; ++l, ++sigma) {
            const std::uint64_t u = m.toMontgomery(sigma * sigma - 5),
                                v = m.toMontgomery(4 * sigma);
            const std::uint64_t u3 = m.mul(m.mul(u, u), u), v3 = m.mul(m.mul(v, v), v);
            const std::uint64_t vMinusU = m.sub(v, u);
            curves.a[l] =
                m.mul(m.mul(m.mul(vMinusU, vMinusU), vMinusU), m.add(m.add(u, u), m.add(u, v)));
            std::uint64_t c = m.mul(u3, v);
            for (int i = 0; i < 4; ++i)
                c = m.add(c, c);
            curves.c[l] = c;
            start[l] = { u3, v3 };
        }
        const EcmPlan& plan = ecmPlanForRound(sizePlan, round);
        const EcmPoints q = ecmStage1(curves, start, plan);
        const std::array<std::uint64_t, kEcmLanes> product = ecmStage2(curves, q, plan);
        std::uint64_t all = product[0];
        for (int l = 1; l < kEcmLanes; ++l)
            all = curves.m.mul(all, product[l]);
        if (gcdOdd(all, n) == 1)
            continue;
        for (int l = 0; l < kEcmLanes; ++l) {
            std::uint64_t g = gcdOdd(product[l], n);
            if (g == n)
                g = gcdOdd(q[l].z, n);
            if (g != 1 && g != n)
                return g;
        }
    }
    return 0;
}

std::uint64_t ecmFactor(std::uint64_t n)
{
    const Montgomery m(n);
    return n < LazyMontgomery::kLimit ? ecmFactor<LazyMontgomery>(m) : ecmFactor<Montgomery>(m);
}

/* Below 2^32 the smaller factor is below 2^16 and rho finds it in a few
   hundred steps, sooner than a round of curves.  Above, rho first gets the
   rounds up to kRhoFirstRounds (about 250 steps per walk, enough for most
   factors below 2^14, which random numbers often have), and the curves take
   over when it has found nothing; unbounded rho stays as the last resort
   should every round of curves fail.  All measured on the benchmark sets.  */
constexpr std::uint64_t kRhoBelow = std::uint64_t(1) << 32;
constexpr std::uint64_t kRhoFirstRounds = 64;

/* Splits an odd composite m (known to be one: it failed the primality test),
   none of whose prime factors is below the trial bound, into primes, appended to out in increasing order.  Each split gives
   two proper divisors, each either prime or split again (a square by its
   root, which the curves would not split); with every factor above the bound
   there are at most a handful.  */
void splitComposite(std::uint64_t m, std::uint64_t* out, std::size_t& count)
{
    std::uint64_t pending[kMaxPrimeFactors];
    std::size_t top = 0;
    pending[top++] = m;
    const std::size_t first = count;
    std::uint64_t c = 1;
    bool knownComposite = true;  // m: the caller has tested it
    while (top != 0) {
        const std::uint64_t value = pending[--top];
        const bool prime =
            !knownComposite && (value < kPrimeBelow || isPrimeWithoutSmallFactors(value));
        knownComposite = false;
        if (prime) {
            out[count++] = value;
            continue;
        }
        const std::uint64_t root = IntegerSqrt(value);
        if (root * root == value) {
            pending[top++] = root;
            pending[top++] = root;
            continue;
        }
        std::uint64_t d = 0;
        if (value >= kRhoBelow) {
            d = pollardBrent(value, c, kRhoFirstRounds);
            if (d == 0) {
                d = ecmFactor(value);
                c += 2;  // a walk other than the one that already failed
            }
        }
        while (d == 0 && (d = pollardBrent(value, c, ~std::uint64_t(0))) == 0)
            c += 2;
        pending[top++] = d;
        pending[top++] = value / d;
    }
    for (std::size_t i = first + 1; i < count; ++i)  // insertion sort, a few items
        for (std::size_t j = i; j > first && out[j - 1] > out[j]; --j)
            std::swap(out[j - 1], out[j]);
}

}  // namespace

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

bool IsStrongLucasProbablePrime(std::uint64_t n)
{
    if (n < 3 || n % 2 == 0)
        return n == 2;
    return strongLucasProbablePrime(Montgomery(n));
}

/* Small n are settled by the primes up to 37 (below 41^2 that is a proof), the
   rest as above.  */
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
    return isPrimeWithoutSmallFactors(n);
}

/* The long loop divides by 2, 3, 5, 7, 9, 11, ... while candidate <= limit =
   floor(sqrt(remaining)) (which implies candidate <= remaining), recomputing
   the limit after each hit; when it stops, remaining is 1 or a prime and is the
   cofactor.  Its calls are therefore exactly the prime factorisation in
   nondecreasing order.  Here the twos come out by counting trailing zeros, the
   odd primes up to kTrialBound by the division-free test, and what is left
   after them has no factor below the bound: below kPrimeBelow that makes it
   prime, above it the primality test says whether it is the cofactor itself,
   and otherwise rho splits it into the primes the loop would have reached one
   by one, all larger than any hit so far.  */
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

    // Only the candidates up to the square root of what remains are tried.
    auto candidatesUpTo = [](std::uint64_t limit) {
        return static_cast<std::size_t>(
            std::upper_bound(
                kCandidates.begin(), kCandidates.end(), limit,
                [](std::uint64_t value, const TrialDivisor& t) { return value < t.divisor; }) -
            kCandidates.begin());
    };
    std::size_t end = candidatesUpTo(IntegerSqrt(remaining));
    for (std::size_t i = 0; i < end; ++i) {
        const TrialDivisor& candidate = kCandidates[i];
        std::uint64_t quotient = remaining * candidate.inverse;
        if (quotient <= candidate.maxQuotient) {
            do {
                out[count++] = candidate.divisor;
                remaining = quotient;
                quotient = remaining * candidate.inverse;
            } while (quotient <= candidate.maxQuotient);
            end = std::min(end, candidatesUpTo(IntegerSqrt(remaining)));
        }
    }

    if (remaining > 1) {
        const bool exhausted = end == kCandidates.size();
        if (exhausted && remaining >= kPrimeBelow && !isPrimeWithoutSmallFactors(remaining))
            splitComposite(remaining, out, count);
        else
            out[count++] = remaining;
    }
    return count;
}

Factorisation Factorise(std::uint64_t n)
{
    Factorisation result;
    std::uint64_t primes[kMaxPrimeFactors];
    const std::size_t count = PrimeFactors(n, primes);
    for (std::size_t i = 0; i < count; ++i) {
        if (!result.empty() && result.back().prime == Natural(primes[i]))
            ++result.back().exponent;
        else
            result.push_back(PrimePower { primes[i], 1 });
    }
    return result;
}

}  // namespace kelvaro
