#pragma once

// The family of self-initialising polynomials and the sieve that turns them
// into relations.  Internal to siqs*.cpp.

#include "factor/siqs_base.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace kelvaro::siqs {

struct SieveParameters {
    std::uint32_t halfInterval;     // M: x runs over [-M, M)
    std::uint32_t blockSize;        // sieved at once; divides 2M
    std::uint32_t smallPrimeBound;  // primes below it are not sieved
    std::uint32_t largePrimeBound;  // leftovers below it make partial relations
    // A leftover below it (past the square of largePrimeBound) that splits
    // into two primes below largePrimeBound makes a partial relation with
    // two large primes; 0 for none.
    std::uint64_t doubleBound;
    double allowance;  // bits of |g(x)| a candidate may leave unsieved
};

/* Sieves the polynomials g(x) = ((Ax + B)^2 - kN) / A, x in [-M, M), where A
   is a product of s factor-base primes close to sqrt(2 kN) / M and each A
   serves 2^(s-1) values of B.  */
class Sieve {
public:
    /* Sieves of the same kN that differ in `part` (below `parts`) take
       disjoint sets of A, so that sieves on several threads never repeat
       each other's polynomials.  */
    Sieve(const mpz_class& kN, const FactorBase& base, const SieveParameters& parameters,
          std::uint64_t seed, std::uint32_t part = 0, std::uint32_t parts = 1);

    // Moves to the next polynomial; false once no unused A of a fitting size
    // is left.
    bool NextPolynomial();

    // Sieves the current polynomial and appends what it finds: relations
    // without large primes to fulls, the others to partials.
    void Run(std::vector<Relation>& fulls, std::vector<Relation>& partials);

private:
    bool ChooseA();
    void StartA();
    void NextB();
    void FillBuckets();
    void SieveBlock(std::uint32_t start);
    void Divide(std::uint32_t index, std::vector<Relation>& fulls, std::vector<Relation>& partials);
    bool splitLeftover(std::uint64_t (&large)[2]);
    std::uint64_t Random();

    mpz_class m_kN;
    const FactorBase& m_base;
    SieveParameters m_parameters;
    std::uint64_t m_random;
    std::uint32_t m_part;
    std::uint32_t m_parts;

    // Choosing A: s primes, s - 1 drawn from [m_low, m_high) and the last one
    // chosen to bring the product closest to the target.
    std::size_t m_s = 1;
    std::size_t m_low = 2;
    std::size_t m_high = 2;
    double m_targetLogA = 0;
    std::set<std::vector<std::uint32_t>> m_usedA;
    std::vector<std::uint32_t> m_aFactors;
    std::size_t m_firstSieved = 2;
    std::size_t m_firstLarge = 2;  // the first prime sieved through the buckets

    mpz_class m_a, m_b, m_c;
    std::vector<mpz_class> m_bTerms;  // B_l: B = sum of +-B_l
    std::uint32_t m_negated = 0;      // bit l set: B_l enters B negated
    std::uint32_t m_bIndex = 0;
    std::uint32_t m_bCount = 0;

    std::vector<std::uint8_t> m_special;          // divides A or k: tested, not sieved
    std::vector<std::uint32_t> m_tested;          // the columns of those
    std::vector<float> m_reciprocal;              // 1 / p
    std::vector<std::uint32_t> m_intervalStart;   // M mod p
    std::vector<std::uint32_t> m_delta;           // 2 B_l / A mod p, s rows
    std::vector<std::uint32_t> m_root1, m_root2;  // where p | g, as x + M mod p
    std::vector<std::uint32_t> m_next1, m_next2;  // next hit from the block start
    std::vector<std::uint8_t> m_sieve;
    // The hits of the larger primes (from m_firstLarge), sorted by block
    // before the blocks are sieved: see BucketSet in siqs_kernels.h.
    std::vector<std::uint32_t> m_bucket;
    std::vector<std::uint32_t> m_bucketEnd;
    std::uint32_t m_bucketCapacity = 0;
    std::uint32_t m_bucketLanes = 2;
    std::vector<std::uint8_t> m_hitCount;  // span / p + 1
    unsigned m_blockShift = 0;
    std::uint32_t m_twos = 0;  // bits of 2 in g where y is odd

    mpz_class m_y, m_g;
    std::vector<std::uint32_t> m_factors;
    std::vector<std::uint32_t> m_hits;
    std::vector<std::uint32_t> m_candidates;
};

}  // namespace kelvaro::siqs
