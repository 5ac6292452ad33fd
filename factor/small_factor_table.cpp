#include "factor/small_factor_table.h"

#include <algorithm>
#include <bit>

namespace kelvaro {

namespace {

// The smallest prime factor of a composite below kBound is at most its root.
constexpr std::uint32_t kSievingBound = std::uint32_t(1) << 12;

}  // namespace

/* The odd primes below kSievingBound, indexed from 1, so an index fits two
   bytes.  The table itself is left unwritten: new[] without initialisation
   asks the system for pages it maps only when a segment is sieved.  */
SmallFactorTable::SmallFactorTable()
    : m_smallest(new std::uint16_t[kBound / 2])
{
    m_primes.push_back(0);
    m_inverses.push_back(0);
    for (std::uint32_t p = 3; p < kSievingBound; p += 2) {
        bool prime = true;
        for (std::size_t i = 1; i < m_primes.size() && m_primes[i] * m_primes[i] <= p; ++i)
            if (p % m_primes[i] == 0) {
                prime = false;
                break;
            }
        if (!prime)
            continue;
        m_primes.push_back(p);
        /* Newton's iteration x <- x (2 - p x) doubles the low bits of p^-1
           mod 2^32 that are right; x = p is right to 3 bits for odd p (p^2
           = 1 mod 8), so four steps give all 32.  */
        std::uint32_t x = p;
        for (int step = 0; step < 4; ++step)
            x *= 2 - p * x;
        m_inverses.push_back(x);
    }
}

/* Sieve of Eratosthenes over the odd numbers of each new segment: each odd
   prime p marks its odd multiples from p^2 on with its index wherever no
   smaller prime has marked them first, so every odd composite ends up with
   its smallest prime factor.  */
void SmallFactorTable::Grow(std::uint32_t n)
{
    const std::uint32_t covered = m_covered.load(std::memory_order_relaxed);
    if (n < covered)
        return;
    const std::uint32_t end = std::min(kBound, (n / kSegment + 1) * kSegment);
    std::uint16_t* const smallest = m_smallest.get();
    for (std::uint32_t low = covered; low < end; low += kSegment) {
        const std::uint32_t high = low + kSegment;
        std::fill(smallest + low / 2, smallest + high / 2, std::uint16_t(0));
        for (std::size_t index = 1; index < m_primes.size(); ++index) {
            const std::uint32_t p = m_primes[index];
            if (p * p >= high)
                break;
            // The first odd multiple of p in the segment, and p^2 at least.
            std::uint32_t multiple = std::max(p * p, (low + p - 1) / p * p);
            if (multiple % 2 == 0)
                multiple += p;
            for (; multiple < high; multiple += 2 * p)
                if (smallest[multiple / 2] == 0)
                    smallest[multiple / 2] = static_cast<std::uint16_t>(index);
        }
    }
    // The segments are written before the bound that lets other threads
    // read them.
    m_covered.store(end, std::memory_order_release);
}

std::size_t SmallFactorTable::Factor(std::uint32_t n, std::uint64_t (&out)[kMaxPrimeFactors]) const
{
    std::size_t count = 0;
    if (n < 2)
        return 0;
    const int twos = std::countr_zero(n);
    for (int i = 0; i < twos; ++i)
        out[count++] = 2;
    n >>= twos;
    /* Every prime factor of what is left is at least the last prime found,
       so once that prime's square passes what is left, it is 1 or prime and
       needs no look-up (which, unlike the first, lands anywhere in the
       table).  */
    std::uint32_t last = 3;
    const std::uint16_t* const smallest = m_smallest.get();
    while (n >= last * last) {
        const std::uint16_t index = smallest[n / 2];
        if (index == 0)
            break;
        last = m_primes[index];
        out[count++] = last;
        n *= m_inverses[index];  // exact: the prime divides n
    }
    if (n > 1)
        out[count++] = n;
    return count;
}

}  // namespace kelvaro
