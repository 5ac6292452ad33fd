#include "factor/modular_gmp.h"

namespace kelvaro {

GmpInteger GmpInteger::FromNatural(const Natural& n)
{
    mpz_class value;
    mpz_import(value.get_mpz_t(), n.LimbCount(), -1, sizeof(std::uint64_t), 0, 0, n.Limbs());
    return GmpInteger(std::move(value));
}

Natural GmpInteger::ToNatural() const
{
    std::vector<std::uint64_t> limbs(limbCount());
    std::size_t count = 0;
    mpz_export(limbs.data(), &count, -1, sizeof(std::uint64_t), 0, 0, m_value.get_mpz_t());
    return Natural::FromLimbs(limbs.data(), count);
}

int BitWidth(const GmpInteger& x)
{
    return mpz_sgn(x.value().get_mpz_t()) == 0
        ? 0
        : static_cast<int>(mpz_sizeinbase(x.value().get_mpz_t(), 2));
}

int TrailingZeros(const GmpInteger& x)
{
    return static_cast<int>(mpz_scan1(x.value().get_mpz_t(), 0));
}

bool TestBit(const GmpInteger& x, int bit)
{
    return mpz_tstbit(x.value().get_mpz_t(), static_cast<mp_bitcnt_t>(bit)) != 0;
}

bool IsSquare(const GmpInteger& x) { return mpz_perfect_square_p(x.value().get_mpz_t()) != 0; }

GmpInteger ModularGmp::mul(const Residue& a, const Residue& b) const
{
    KELVARO_PRECONDITION(a < m_n && b < m_n);
    mpz_class product = a.value() * b.value();
    mpz_tdiv_r(product.get_mpz_t(), product.get_mpz_t(), m_n.value().get_mpz_t());
    return GmpInteger(std::move(product));
}

GmpInteger ModularGmp::add(const Residue& a, const Residue& b) const
{
    KELVARO_PRECONDITION(a < m_n && b < m_n);
    mpz_class sum = a.value() + b.value();
    if (sum >= m_n.value())
        sum -= m_n.value();
    return GmpInteger(std::move(sum));
}

GmpInteger ModularGmp::sub(const Residue& a, const Residue& b) const
{
    KELVARO_PRECONDITION(a < m_n && b < m_n);
    mpz_class difference = a.value() - b.value();
    if (sgn(difference) < 0)
        difference += m_n.value();
    return GmpInteger(std::move(difference));
}

GmpInteger ModularGmp::half(const Residue& a) const
{
    KELVARO_PRECONDITION(a < m_n);
    mpz_class h = a.value();
    if (mpz_odd_p(h.get_mpz_t()))
        h += m_n.value();
    return GmpInteger(mpz_class(h >> 1));
}

GmpInteger ModularGmp::toResidue(const Integer& x) const
{
    mpz_class r;
    mpz_fdiv_r(r.get_mpz_t(), x.value().get_mpz_t(), m_n.value().get_mpz_t());
    return GmpInteger(std::move(r));
}

GmpInteger ModularGmp::gcd(const Residue& a) const
{
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), a.value().get_mpz_t(), m_n.value().get_mpz_t());
    return GmpInteger(std::move(g));
}

}  // namespace kelvaro
