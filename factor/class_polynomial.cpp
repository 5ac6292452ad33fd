#include "factor/class_polynomial.h"

#include "factor/contract.h"

#include <mpc.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <map>

/* The Hilbert class polynomial of a discriminant D < 0 is
       H_D(X) = prod over the reduced forms (a, b, c) of D of (X - j(tau)),
       tau = (-b + i sqrt|D|) / (2a),
   a polynomial with integer coefficients of degree h(D), the class number.
   Modulo a prime N = (x^2 + |D| y^2) / 4 it splits into linear factors, and
   its roots are the j-invariants of the curves over F_N with complex
   multiplication by the order of discriminant D: the curves of order
   N + 1 - x and N + 1 + x (Atkin-Morain).

   j is computed from the Dedekind eta function: with q = exp(2 pi i tau),
       Delta(tau) = eta(tau)^24 = q prod_{n>=1} (1 - q^n)^24,
       u = Delta(2 tau) / Delta(tau) = q (P(q^2) / P(q))^24,
       j(tau) = (256 u + 1)^3 / u,
   where P(q) = prod (1 - q^n) is summed by Euler's pentagonal number
   theorem, P(q) = 1 + sum_{k>=1} (-1)^k (q^(k(3k-1)/2) + q^(k(3k+1)/2)).
   For a reduced form |q| = exp(-pi sqrt|D| / a) <= exp(-pi sqrt 3), so a few
   terms reach any precision.

   The coefficients are integers bounded by the product of (1 + |j(tau)|),
   |j(tau)| ~ exp(pi sqrt|D| / a): the working precision is the log2 of that
   bound plus a margin.  Each coefficient is rounded to the nearest integer;
   if one lies further than 1/8 from an integer (or its imaginary part is not
   small) the precision was short, and the product is computed again at twice
   the precision.

   Reduced forms: |b| <= a <= c with b^2 - 4ac = D; a <= sqrt(|D|/3).  They
   are enumerated once for all discriminants up to a bound, which counts the
   class numbers of all of them at the same time.  */

namespace kelvaro {

namespace {

// A complex number of MPC, cleared on the way out.
class Complex {
public:
    explicit Complex(mpfr_prec_t precision) { mpc_init2(m_value, precision); }
    Complex(const Complex&) = delete;
    Complex& operator=(const Complex&) = delete;
    ~Complex() { mpc_clear(m_value); }
    mpc_ptr get() { return m_value; }

private:
    mpc_t m_value;
};

class Real {
public:
    explicit Real(mpfr_prec_t precision) { mpfr_init2(m_value, precision); }
    Real(const Real&) = delete;
    Real& operator=(const Real&) = delete;
    ~Real() { mpfr_clear(m_value); }
    mpfr_ptr get() { return m_value; }

private:
    mpfr_t m_value;
};

// P(z) = prod (1 - z^n) by the pentagonal numbers, to about 2^-precision.
void EulerProduct(mpc_ptr result, mpc_ptr z, double log2AbsZ, mpfr_prec_t precision)
{
    Complex term(precision);
    mpc_set_ui(result, 1, MPC_RNDNN);
    for (unsigned long k = 1;; ++k) {
        const unsigned long e1 = k * (3 * k - 1) / 2;
        const unsigned long e2 = k * (3 * k + 1) / 2;
        if (static_cast<double>(e1) * log2AbsZ < -static_cast<double>(precision) - 8)
            break;
        for (unsigned long e : { e1, e2 }) {
            mpc_pow_ui(term.get(), z, e, MPC_RNDNN);
            if (k % 2 == 1)
                mpc_sub(result, result, term.get(), MPC_RNDNN);
            else
                mpc_add(result, result, term.get(), MPC_RNDNN);
        }
    }
}

// j((-b + i sqrt|d|) / (2a)).
void JInvariant(mpc_ptr j, long d, const QuadraticForm& form, mpfr_prec_t precision)
{
    Real pi(precision), re(precision), im(precision);
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    // 2 pi i tau = -pi sqrt|d| / a - i pi b / a.
    mpfr_sqrt_ui(re.get(), static_cast<unsigned long>(-d), MPFR_RNDN);
    mpfr_mul(re.get(), re.get(), pi.get(), MPFR_RNDN);
    mpfr_div_si(re.get(), re.get(), -form.a, MPFR_RNDN);
    mpfr_mul_si(im.get(), pi.get(), -form.b, MPFR_RNDN);
    mpfr_div_si(im.get(), im.get(), form.a, MPFR_RNDN);
    Complex q(precision), q2(precision), p1(precision), p2(precision);
    mpc_set_fr_fr(q.get(), re.get(), im.get(), MPC_RNDNN);
    mpc_exp(q.get(), q.get(), MPC_RNDNN);
    mpc_sqr(q2.get(), q.get(), MPC_RNDNN);
    const double log2AbsQ = -M_PI * std::sqrt(static_cast<double>(-d)) / form.a / M_LN2;
    EulerProduct(p1.get(), q.get(), log2AbsQ, precision);
    EulerProduct(p2.get(), q2.get(), 2 * log2AbsQ, precision);
    // u = q (P(q^2) / P(q))^24.
    Complex u(precision), t(precision);
    mpc_div(u.get(), p2.get(), p1.get(), MPC_RNDNN);
    mpc_pow_ui(u.get(), u.get(), 24, MPC_RNDNN);
    mpc_mul(u.get(), u.get(), q.get(), MPC_RNDNN);
    // j = (256 u + 1)^3 / u.
    mpc_mul_ui(t.get(), u.get(), 256, MPC_RNDNN);
    mpc_add_ui(t.get(), t.get(), 1, MPC_RNDNN);
    mpc_pow_ui(t.get(), t.get(), 3, MPC_RNDNN);
    mpc_div(j, t.get(), u.get(), MPC_RNDNN);
}

// The product of (X - j) over the forms at the given precision, rounded;
// false if a coefficient is not close enough to an integer.
bool RoundedProduct(long d, const std::vector<QuadraticForm>& forms, mpfr_prec_t precision,
                    std::vector<mpz_class>& out)
{
    const std::size_t h = forms.size();
    std::vector<mpc_t> poly(h + 1);
    for (auto& c : poly)
        mpc_init2(c, precision);
    mpc_set_ui(poly[0], 1, MPC_RNDNN);
    std::size_t degree = 0;
    Complex j(precision), t(precision);
    for (const QuadraticForm& form : forms) {
        JInvariant(j.get(), d, form, precision);
        // poly *= (X - j).
        mpc_set(poly[degree + 1], poly[degree], MPC_RNDNN);
        for (std::size_t i = degree; i > 0; --i) {
            mpc_mul(t.get(), poly[i], j.get(), MPC_RNDNN);
            mpc_sub(poly[i], poly[i - 1], t.get(), MPC_RNDNN);
        }
        mpc_mul(poly[0], poly[0], j.get(), MPC_RNDNN);
        mpc_neg(poly[0], poly[0], MPC_RNDNN);
        ++degree;
    }
    // poly[i] holds the coefficient of X^i (the leading one is 1).
    bool ok = true;
    out.assign(h + 1, 0);
    Real rounded(precision), error(precision);
    for (std::size_t i = 0; i <= h && ok; ++i) {
        mpfr_round(rounded.get(), mpc_realref(poly[i]));
        mpfr_sub(error.get(), mpc_realref(poly[i]), rounded.get(), MPFR_RNDN);
        if (mpfr_cmp_d(error.get(), 0.125) > 0 || mpfr_cmp_d(error.get(), -0.125) < 0 ||
            mpfr_cmpabs_ui(mpc_imagref(poly[i]), 1) > 0)
            ok = false;
        mpfr_get_z(out[i].get_mpz_t(), rounded.get(), MPFR_RNDN);
    }
    for (auto& c : poly)
        mpc_clear(c);
    return ok;
}

/* MPFR keeps the constants it computes (pi among them) in caches of the
   thread that computed them, for as long as it lives: a thread that has
   computed a polynomial frees its own when it ends.  */
void FreeCachesAtThreadEnd()
{
    struct Caches {
        ~Caches() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
    };
    thread_local const Caches caches;
    static_cast<void>(caches);
}

bool SquareFree(long m)
{
    for (long p = 2; p * p <= m; ++p)
        if (m % (p * p) == 0)
            return false;
    return true;
}

}  // namespace

std::vector<QuadraticForm> ReducedForms(long d)
{
    KELVARO_PRECONDITION(d < 0 && (d % 4 == 0 || d % 4 == -3));
    std::vector<QuadraticForm> forms;
    const long n = -d;
    for (long a = 1; 3 * a * a <= n; ++a) {
        for (long b = -a + 1; b <= a; ++b) {
            const long b2 = b * b + n;  // 4ac
            if (b2 % (4 * a) != 0)
                continue;
            const long c = b2 / (4 * a);
            if (c < a)
                continue;
            if (c == a && b < 0)
                continue;
            forms.push_back({ a, b, c });
        }
    }
    return forms;
}

bool IsFundamentalDiscriminant(long d)
{
    if (d >= 0)
        return false;
    const long n = -d;
    if (n % 4 == 3)  // d = 1 mod 4
        return SquareFree(n);
    if (n % 4 != 0)
        return false;
    const long m = n / 4;  // d / 4 = -m, must be 2 or 3 mod 4: m = 2 or 1 mod 4
    return (m % 4 == 1 || m % 4 == 2) && SquareFree(m);
}

std::vector<DiscriminantClass> FundamentalDiscriminants(long maxAbs, int maxClassNumber)
{
    // Every reduced form with |D| <= maxAbs: a <= sqrt(maxAbs / 3), |b| <= a,
    // c >= a with b^2 - 4ac >= -maxAbs.
    std::vector<int> count(static_cast<std::size_t>(maxAbs) + 1, 0);
    for (long a = 1; 3 * a * a <= maxAbs; ++a) {
        for (long b = -a + 1; b <= a; ++b) {
            for (long c = a;; ++c) {
                const long n = 4 * a * c - b * b;
                if (n > maxAbs)
                    break;
                if (c == a && b < 0)
                    continue;
                ++count[static_cast<std::size_t>(n)];
            }
        }
    }
    std::vector<DiscriminantClass> result;
    for (long n = 3; n <= maxAbs; ++n)
        if (count[static_cast<std::size_t>(n)] <= maxClassNumber && IsFundamentalDiscriminant(-n))
            result.push_back({ -n, count[static_cast<std::size_t>(n)] });
    std::stable_sort(result.begin(), result.end(),
                     [](const DiscriminantClass& x, const DiscriminantClass& y) {
                         return x.classNumber < y.classNumber;
                     });
    return result;
}

std::vector<mpz_class> HilbertClassPolynomial(long d)
{
    const std::vector<QuadraticForm> forms = ReducedForms(d);
    double bits = 64 + static_cast<double>(forms.size());
    for (const QuadraticForm& form : forms)
        bits += M_PI * std::sqrt(static_cast<double>(-d)) / form.a / M_LN2 + 1;
    std::vector<mpz_class> result;
    FreeCachesAtThreadEnd();
    for (auto precision = static_cast<mpfr_prec_t>(bits);; precision *= 2)
        if (RoundedProduct(d, forms, precision, result))
            return result;
}

}  // namespace kelvaro
