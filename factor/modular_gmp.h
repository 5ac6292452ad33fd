#pragma once

/* Arithmetic modulo an odd n past two words, on GMP: the same operations as
   MontgomeryWord, so primality, rho and the curves run on it unchanged.
   Residues are plain (x itself, not x R): GMP's own division reduces each
   product, which at these sizes costs about what a Montgomery reduction
   would and needs nothing precomputed.  GmpInteger wraps mpz_class with the
   few integer operations the algorithms use on moduli and exponents.  */

#include "factor/contract.h"
#include "factor/natural.h"

#include <gmpxx.h>

#include <cstdint>

namespace kelvaro {

class GmpInteger {
public:
    GmpInteger() = default;
    GmpInteger(std::uint64_t value)  // NOLINT: a word is a GMP integer
        : m_value(static_cast<unsigned long>(value))
    {
        static_assert(sizeof(unsigned long) == sizeof(std::uint64_t),
                      "GMP is used where long is 64 bits");
    }
    explicit GmpInteger(mpz_class value)
        : m_value(std::move(value))
    {
    }

    static GmpInteger FromNatural(const Natural& n);
    Natural ToNatural() const;

    const mpz_class& value() const { return m_value; }
    std::size_t limbCount() const { return mpz_size(m_value.get_mpz_t()); }

    friend bool operator==(const GmpInteger& a, const GmpInteger& b)
    {
        return a.m_value == b.m_value;
    }
    friend bool operator<(const GmpInteger& a, const GmpInteger& b)
    {
        return a.m_value < b.m_value;
    }
    friend bool operator>(const GmpInteger& a, const GmpInteger& b)
    {
        return a.m_value > b.m_value;
    }
    friend bool operator>=(const GmpInteger& a, const GmpInteger& b)
    {
        return a.m_value >= b.m_value;
    }
    friend GmpInteger operator+(const GmpInteger& a, std::uint64_t b)
    {
        return GmpInteger(mpz_class(a.m_value + static_cast<unsigned long>(b)));
    }
    friend GmpInteger operator-(const GmpInteger& a, std::uint64_t b)
    {
        return GmpInteger(mpz_class(a.m_value - static_cast<unsigned long>(b)));
    }
    friend GmpInteger operator>>(const GmpInteger& a, int s)
    {
        return GmpInteger(mpz_class(a.m_value >> s));
    }

private:
    mpz_class m_value;
};

int BitWidth(const GmpInteger& x);
int TrailingZeros(const GmpInteger& x);
bool TestBit(const GmpInteger& x, int bit);
bool IsSquare(const GmpInteger& x);

class ModularGmp {
public:
    using Residue = GmpInteger;
    using Integer = GmpInteger;

    explicit ModularGmp(const GmpInteger& modulus)
        : m_n(modulus)
    {
        KELVARO_PRECONDITION(mpz_odd_p(modulus.value().get_mpz_t()) && modulus > GmpInteger(1));
    }

    const GmpInteger& modulus() const { return m_n; }
    Residue one() const { return 1; }
    Residue zero() const { return 0; }

    Residue mul(const Residue& a, const Residue& b) const;
    Residue sqr(const Residue& a) const { return mul(a, a); }
    Residue add(const Residue& a, const Residue& b) const;
    Residue sub(const Residue& a, const Residue& b) const;
    Residue half(const Residue& a) const;
    Residue toResidue(const Integer& x) const;
    Integer fromResidue(const Residue& a) const { return a; }
    Integer gcd(const Residue& a) const;
    std::uint32_t modulusMod(std::uint32_t d) const
    {
        return static_cast<std::uint32_t>(mpz_fdiv_ui(m_n.value().get_mpz_t(), d));
    }

private:
    GmpInteger m_n;
};

}  // namespace kelvaro
