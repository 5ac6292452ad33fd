// The factorisation built for Windows with MinGW and run under Wine: the
// 64-bit arithmetic on another ABI, once on the compiler's 128-bit type and
// once on 32-bit halves. Checked against plain trial division, not against
// itself. Prints one line per check and exits with the number of failures.

#include "factor/factorise.h"
#include "factor/notation.h"
#include "tests/factor/reference_factors.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Numbers = std::vector<std::uint64_t>;

int failures = 0;

void check(bool ok, const std::string& what)
{
    if (!ok || what.rfind("summary", 0) == 0)
        std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok)
        ++failures;
}

Numbers factorsOf(std::uint64_t n)
{
    Numbers out;
    kelvaro::Factorise(n, [&out](std::uint64_t p) { out.push_back(p); });
    return out;
}

// The primes just below 2^32, found by trial division.
Numbers primesBelow2To32(int count)
{
    Numbers primes;
    for (std::uint64_t p = 4294967295u; static_cast<int>(primes.size()) < count; p -= 2) {
        if (kelvaro::test::ReferenceIsPrime(p))
            primes.push_back(p);
    }
    return primes;
}

}  // namespace

int main()
{
    int small = 0;
    for (std::uint64_t n = 0; n < 200000; ++n)
        small += factorsOf(n) == kelvaro::test::ReferenceFactors(n) ? 1 : 0;
    check(small == 200000,
          "summary: every n below 200000 as trial division gives it (" + std::to_string(small) +
              ")");

    // 64-bit semiprimes of two 32-bit primes: the elliptic-curve and rho paths.
    const Numbers primes = primesBelow2To32(40);
    int semiprimes = 0, tried = 0;
    for (std::size_t i = 0; i < primes.size(); ++i) {
        for (std::size_t j = i; j < primes.size(); j += 3) {
            const std::uint64_t p = primes[j], q = primes[i];  // p <= q
            ++tried;
            const bool ok = factorsOf(p * q) == Numbers { p, q };
            semiprimes += ok ? 1 : 0;
            check(ok, std::to_string(p) + " * " + std::to_string(q));
        }
    }
    check(semiprimes == tried,
          "summary: " + std::to_string(semiprimes) + " of " + std::to_string(tried) +
              " 64-bit semiprimes split");

    // Primes near the top of the range and the lists ESEGUI shows.
    check(factorsOf(18446744073709551557ull) == Numbers { 18446744073709551557ull },
          "summary: largest 64-bit prime");
    check(kelvaro::ProductLine(kelvaro::Factorise(18446744073709551615ull)) ==
              "3*5*17*257*641*65537*6700417",
          "summary: 2^64 - 1");
    check(kelvaro::ProductLine(kelvaro::Factorise(9999999999999999ull)) ==
              "3^2*11*17*73*101*137*5882353",
          "summary: 9999999999999999");
    check(kelvaro::ProductLine(kelvaro::Factorise(360)) == "2^3*3^2*5", "summary: 360");
    check(kelvaro::ProductLine(kelvaro::Factorise(9223372036854775808ull)) == "2^63",
          "summary: 2^63");

    // Past 2^64 on two words (this build has no GMP): the clipboard line of
    // numbers given by their limbs, low first.
    struct Wide {
        std::uint64_t lo, hi;
        const char* line;
    };
    const Wide wide[] = {
        { 1, 1, "274177*67280421310721" },  // 2^64 + 1
        { 0xFFFFFFFFFFFFFFFFu, 0xFFFFFFFFu,
          "3^2*5*7*13*17*97*193*241*257*673*65537*22253377" },  // 2^96 - 1
        { 0x1321u, 0xffffffffffffff72u, "18446744073709551533*18446744073709551557" },
        { 0x047556457eeaa179u, 1, "1462477*2924953*4387429" },  // Carmichael, strong to base 2
    };
    for (const Wide& w : wide) {
        const std::uint64_t limbs[2] = { w.lo, w.hi };
        const std::string line =
            kelvaro::ProductLine(kelvaro::Factorise(kelvaro::Natural::FromLimbs(limbs, 2)));
        check(line == w.line, std::string("summary: ") + w.line + " past 2^64 gives " + line);
    }

    std::printf(failures == 0 ? "ALL PASSED\n" : "%d FAILED\n", failures);
    return failures;
}
