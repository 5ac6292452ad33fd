#pragma once

// Many small numbers in one run (seq 2 10000000 | kelvaro) are answered from
// a table of smallest prime factors instead of trial division: a number the
// table covers costs one lookup per prime factor.  The table covers the
// numbers below a bound that grows a segment at a time, up to kBound, as
// larger numbers come (a segment is sieved in about a millisecond), so a
// run of numbers below 10^6 builds a megabyte of it and one up to kBound
// sixteen.  Its answers are the word driver's (the tests compare them).

#include "factor/factorise.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kelvaro {

class SmallFactorTable {
public:
    static constexpr std::uint32_t kBound = std::uint32_t(1) << 24;
    static constexpr std::uint32_t kSegment = std::uint32_t(1) << 20;

    // Covers nothing until Grow().
    SmallFactorTable();

    // Covers every number below n + 1 (n < kBound), the segments up to n's
    // sieved.  Not to be called by two threads at once; Factor() may run
    // meanwhile on other threads for the numbers already covered.
    void Grow(std::uint32_t n);
    // Every number below it is covered.
    std::uint32_t Covered() const { return m_covered.load(std::memory_order_acquire); }

    // The prime factors of n (below Covered()) with repetition, in
    // increasing order, as PrimeFactors() writes them; returns how many.
    std::size_t Factor(std::uint32_t n, std::uint64_t (&out)[kMaxPrimeFactors]) const;

private:
    // For odd n at n / 2: the index in m_primes of its smallest prime
    // factor, or 0 when n is 1 or prime.  Every odd composite below 2^24
    // has one below 2^12, and there are 563 odd primes there.  Allocated
    // whole and filled a segment at a time: pages never sieved are never
    // touched.
    std::unique_ptr<std::uint16_t[]> m_smallest;
    std::vector<std::uint32_t> m_primes;
    // p^-1 mod 2^32 for each prime: n / p is n p^-1 mod 2^32 when p divides n.
    std::vector<std::uint32_t> m_inverses;
    std::atomic<std::uint32_t> m_covered { 0 };
};

}  // namespace kelvaro
