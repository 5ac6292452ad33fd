#pragma once

// The sieving half of the quadratic sieve: the factor base, the family of
// self-initialising polynomials and the sieve that turns them into relations.
// Internal to siqs*.cpp; the rest of the program sees only factor/siqs.h.

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace kelvaro::siqs {

// An mpz_t that owns itself.
class Mpz {
public:
    Mpz() { mpz_init(m_value); }
    explicit Mpz(unsigned long value) { mpz_init_set_ui(m_value, value); }
    Mpz(const Mpz& other) { mpz_init_set(m_value, other.m_value); }
    Mpz(Mpz&& other) noexcept
    {
        mpz_init(m_value);
        mpz_swap(m_value, other.m_value);
    }
    Mpz& operator=(const Mpz& other)
    {
        mpz_set(m_value, other.m_value);
        return *this;
    }
    Mpz& operator=(Mpz&& other) noexcept
    {
        mpz_swap(m_value, other.m_value);
        return *this;
    }
    ~Mpz() { mpz_clear(m_value); }

    operator mpz_ptr() { return m_value; }           // NOLINT: used as GMP's own type
    operator mpz_srcptr() const { return m_value; }  // NOLINT
    // GMP's macros (mpz_cmp_ui, mpz_sgn ...) read the fields through ->.
    mpz_ptr operator->() { return m_value; }
    mpz_srcptr operator->() const { return m_value; }

private:
    mpz_t m_value;
};

/* A relation: y^2 = (-1)^e0 * prod p_i^ei * largePrime  (mod kN).
   factors lists factor-base columns with repetition (column 0 is the sign -1,
   column 1 the prime 2); largePrime is 1 for a full relation.  Once two
   partial relations that share a large prime L are multiplied together,
   largePrime holds L and stands for the square L^2.  */
struct Relation {
    Mpz y;
    std::vector<std::uint32_t> factors;
    std::uint32_t largePrime = 1;
};

/* The factor base: -1, 2, then the odd primes p for which kN is a nonzero
   square mod p (only those can divide (Ax + B)^2 - kN), and the primes of the
   multiplier k, which divide it only when p divides Ax + B.  root[i] is a
   square root of kN mod prime[i].  */
struct FactorBase {
    std::vector<std::uint32_t> prime;
    std::vector<std::uint32_t> root;
    std::vector<std::uint8_t> logp;  // round(log2 p), the sieve's unit
    std::vector<std::uint8_t> dividesK;
    std::size_t size() const { return prime.size(); }
};

// The factor base of `size` columns for kN, whose odd part n has no prime
// factor below the largest prime examined; a prime factor of n met on the way
// is returned instead, so that the caller stops there.
std::optional<std::uint32_t> BuildFactorBase(mpz_srcptr kN, std::uint32_t k, mpz_srcptr n,
                                             std::size_t size, FactorBase& base);

struct SieveParameters {
    std::uint32_t halfInterval;     // M: x runs over [-M, M)
    std::uint32_t blockSize;        // sieved at once; divides 2M
    std::uint32_t smallPrimeBound;  // primes below it are not sieved
    std::uint32_t largePrimeBound;  // leftovers below it make partial relations
    double allowance;               // bits of |g(x)| a candidate may leave unsieved
};

/* Sieves the polynomials g(x) = ((Ax + B)^2 - kN) / A, x in [-M, M), where A
   is a product of s factor-base primes close to sqrt(2 kN) / M and each A
   serves 2^(s-1) values of B.  */
class Sieve {
public:
    Sieve(mpz_srcptr kN, const FactorBase& base, const SieveParameters& parameters,
          std::uint64_t seed);

    // Moves to the next polynomial; false once no unused A of a fitting size
    // is left.
    bool NextPolynomial();

    // Sieves the current polynomial and appends what it finds: relations
    // with largePrime 1 to fulls, the others to partials.
    void Run(std::vector<Relation>& fulls, std::vector<Relation>& partials);

    std::size_t PolynomialCount() const { return m_polynomials; }

private:
    bool ChooseA();
    void StartA();
    void NextB();
    void SieveBlock(std::uint32_t start);
    void Divide(std::uint32_t index, std::vector<Relation>& fulls, std::vector<Relation>& partials);
    std::uint64_t Random();

    Mpz m_kN;
    const FactorBase& m_base;
    SieveParameters m_parameters;
    std::uint64_t m_random;

    // Choosing A: s primes, s - 1 drawn from [m_low, m_high) and the last one
    // chosen to bring the product closest to the target.
    std::size_t m_s = 1;
    std::size_t m_low = 2;
    std::size_t m_high = 2;
    std::size_t m_lowest = 2;
    double m_targetLogA = 0;
    std::set<std::vector<std::uint32_t>> m_usedA;
    std::vector<std::uint32_t> m_aFactors;
    std::size_t m_firstSieved = 2;

    Mpz m_a, m_b, m_c;
    std::vector<Mpz> m_bTerms;    // B_l: B = sum of +-B_l
    std::uint32_t m_negated = 0;  // bit l set: B_l enters B negated
    std::uint32_t m_bIndex = 0;
    std::uint32_t m_bCount = 0;
    std::size_t m_polynomials = 0;

    std::vector<std::uint8_t> m_special;          // divides A or k: tested, not sieved
    std::vector<std::uint32_t> m_intervalStart;   // M mod p
    std::vector<std::uint32_t> m_delta;           // 2 B_l / A mod p, s rows
    std::vector<std::uint32_t> m_root1, m_root2;  // where p | g, as x + M mod p
    std::vector<std::uint32_t> m_next1, m_next2;  // next hit from the block start
    std::vector<std::uint8_t> m_sieve;

    Mpz m_y, m_g;
    std::vector<std::uint32_t> m_factors;
};

}  // namespace kelvaro::siqs
