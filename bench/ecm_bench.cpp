/* The curves' cost and worth: for seeded products of two primes of 60 to 100
   digits (no factor a curve finds), the CPU time per curve at each level's
   B1 and B2 (and stage 1 alone), and the expected time to find a factor of
   20, 25 and 30 digits: time per curve times the expected number of curves.

     ecm_bench                   every level on every size
     ecm_bench B1 B2 [DIGITS]    one pair of bounds
     ecm_bench --numbers         the numbers, one a line (for GMP-ECM)
     ecm_bench --expect B1 B2    expected curves for 20, 25, 30 digits
     ecm_bench --vector B1 B2    CPU time per curve on the scalar arithmetic
                                 and on the vectors (AVX-512 IFMA), each
                                 size three times, alternating, medians

   The expected number of curves is 1 / the probability that the group order
   of a curve is B1-smooth but for at most one prime in (B1, B2], taken as
   that of a random integer N = p / 23.4 (the torsion and the small primes'
   larger share in the orders of the curves, as one effective divisor), with
   p = 10^digits: Dickman's rho(u) plus the integral over the large prime q
   of rho((ln N - ln q) / ln B1) / ln q d(ln q).  The divisor 23.4 makes this
   agree within 2 % with the expected curves GMP-ECM 7 prints (-v) for 35
   and 40 digits at B1 = 5 10^4 and 2.5 10^5 with its default B2; the same
   estimate serves both programs here.  */

#include "factor/ecm.h"
#include "factor/ecm_vector.h"
#include "factor/montgomery_limbs.h"
#include "factor/wide_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace kelvaro;

// Dickman's rho on a grid of step 1/kSteps, by the trapezoid rule on
// rho'(u) = -rho(u - 1) / u.
class Dickman {
public:
    Dickman()
        : m_rho(kSteps * kMaxU + 1)
    {
        for (int i = 0; i <= kSteps; ++i)
            m_rho[i] = 1.0;
        const double h = 1.0 / kSteps;
        for (int i = kSteps + 1; i <= kSteps * kMaxU; ++i) {
            const double u0 = (i - 1) * h, u1 = i * h;
            m_rho[i] = m_rho[i - 1] - h / 2 * (m_rho[i - 1 - kSteps] / u0 + m_rho[i - kSteps] / u1);
        }
    }
    double operator()(double u) const
    {
        if (u <= 1)
            return 1;
        if (u >= kMaxU)
            return 0;
        const double at = u * kSteps;
        const int i = static_cast<int>(at);
        return m_rho[i] + (at - i) * (m_rho[i + 1] - m_rho[i]);
    }

private:
    static constexpr int kSteps = 2000, kMaxU = 30;
    std::vector<double> m_rho;
};

double CurveProbability(double digits, double b1, double b2)
{
    static const Dickman rho;
    const double lnN = digits * std::log(10.0) - std::log(23.4);
    const double lnB1 = std::log(b1), lnB2 = std::log(b2);
    double p = rho(lnN / lnB1);
    constexpr int kSlices = 2000;
    const double h = (lnB2 - lnB1) / kSlices;
    for (int i = 0; i < kSlices; ++i) {
        const double t = lnB1 + (i + 0.5) * h;
        p += rho((lnN - t) / lnB1) / t * h;
    }
    return p;
}

std::vector<mpz_class> Numbers()
{
    gmp_randclass random(gmp_randinit_mt);
    random.seed(20261213);
    std::vector<mpz_class> numbers;
    for (int digits = 60; digits <= 100; digits += 10) {
        auto prime = [&](int d) {
            mpz_class low;
            mpz_ui_pow_ui(low.get_mpz_t(), 10, d - 1);
            mpz_class p = low + random.get_z_range(9 * low);
            mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
            return p;
        };
        numbers.push_back(prime(digits / 2) * prime(digits - digits / 2));
    }
    return numbers;
}

// CPU seconds a curve of the plan takes on n, over at least 0.3 s of rounds.
double SecondsPerCurve(const mpz_class& n, const EcmWidePlan& plan)
{
    const MontgomeryLimbs arith(n);
    auto planFor = [&](std::uint64_t) -> const EcmWidePlan& { return plan; };
    auto never = [](std::uint64_t) { return false; };
    auto goOn = [] { return false; };
    std::uint64_t sigma = 6, rounds = 0;
    const std::clock_t start = std::clock();
    double seconds = 0;
    do {
        if (EcmFactor<MontgomeryLimbs>(arith, 1, planFor, never, goOn, sigma) != 0)
            std::fprintf(stderr, "a factor of %s?\n", n.get_str().c_str());
        ++rounds;
        seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    } while (seconds < 0.3);
    return seconds / double(rounds * kEcmLanes);
}

bool NeverHalt(void*) { return false; }

// The same on the vectors, a round of kEcmVectorCurves curves at a time.
double SecondsPerVectorCurve(const mpz_class& n, const EcmWidePlan& plan)
{
    std::uint64_t sigma = 6, rounds = 0;
    const std::clock_t start = std::clock();
    double seconds = 0;
    do {
        if (EcmVectorRound(n, plan, sigma, EcmHalt { NeverHalt, nullptr }) != 0)
            std::fprintf(stderr, "a factor of %s?\n", n.get_str().c_str());
        sigma += kEcmVectorCurves;
        ++rounds;
        seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    } while (seconds < 0.3);
    return seconds / double(rounds * kEcmVectorCurves);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Scalar and vector curves, alternating, three times each; with stage 2
// and with stage 1 alone.
void CompareVector(const mpz_class& n, const EcmWidePlan& plan)
{
    EcmWidePlan stage1 = plan;
    stage1.pairCount = 0;
    std::printf("%3zu %5zu %8u %11u", n.get_str().size(), EcmVectorLimbs(n), plan.b1, plan.b2);
    for (const EcmWidePlan* p : { &plan, static_cast<const EcmWidePlan*>(&stage1) }) {
        std::vector<double> scalar, vector;
        for (int run = 0; run < 3; ++run) {
            scalar.push_back(SecondsPerCurve(n, *p));
            vector.push_back(SecondsPerVectorCurve(n, *p));
        }
        const double s = Median(scalar), v = Median(vector);
        std::printf(" %9.3f %9.3f %6.2f", s * 1e3, v * 1e3, s / v);
    }
    std::printf("\n");
}

void Measure(const mpz_class& n, const EcmWidePlan& plan)
{
    EcmWidePlan stage1 = plan;
    stage1.pairCount = 0;  // stage 2 skipped
    const double curve = SecondsPerCurve(n, plan), first = SecondsPerCurve(n, stage1);
    std::printf("%3zu %8u %11u %5u %9llu %9.3f %9.3f", n.get_str().size(), plan.b1, plan.b2, plan.d,
                static_cast<unsigned long long>(plan.pairCount), curve * 1e3, first * 1e3);
    for (const int digits : { 20, 25, 30 }) {
        const double curves = 1 / CurveProbability(digits, plan.b1, plan.b2);
        std::printf(" %9.0f %8.2f", curves, curves * curve);
    }
    std::printf("\n");
}

void Header()
{
    std::printf("dig       B1          B2     D     pairs  ms/curve  stage1ms"
                "  curves20     s20  curves25     s25  curves30     s30\n");
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<mpz_class> numbers = Numbers();
    if (argc == 2 && std::string(argv[1]) == "--numbers") {
        for (const mpz_class& n : numbers)
            std::printf("%s\n", n.get_str().c_str());
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--expect") {
        const double b1 = std::atof(argv[2]), b2 = std::atof(argv[3]);
        for (const int digits : { 10, 12, 15, 20, 25, 30, 35 })
            std::printf("%d %.1f\n", digits, 1 / CurveProbability(digits, b1, b2));
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--vector") {
        if (!EcmVectorSupported()) {
            std::fprintf(stderr, "no AVX-512 IFMA on this processor or build\n");
            return 1;
        }
        const EcmWidePlan plan = MakeEcmWidePlan(static_cast<std::uint32_t>(std::atol(argv[2])),
                                                 static_cast<std::uint32_t>(std::atol(argv[3])));
        std::printf("dig limbs       B1          B2  scalarms  vectorms  ratio"
                    "  s1scalar  s1vector  ratio\n");
        for (const mpz_class& n : numbers)
            CompareVector(n, plan);
        return 0;
    }
    Header();
    if (argc >= 3) {
        const EcmWidePlan plan = MakeEcmWidePlan(static_cast<std::uint32_t>(std::atol(argv[1])),
                                                 static_cast<std::uint32_t>(std::atol(argv[2])));
        for (const mpz_class& n : numbers)
            if (argc < 4 || n.get_str().size() == std::size_t(std::atoi(argv[3])))
                Measure(n, plan);
        return 0;
    }
    for (std::size_t level = 0; level < kEcmLevelCount; ++level)
        for (const mpz_class& n : numbers)
            Measure(n, EcmLevelPlan(level));
}
