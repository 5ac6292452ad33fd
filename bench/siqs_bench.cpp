// The quadratic sieve on balanced semiprimes by size: for each digit count a
// fixed seeded set of products of two primes of half the digits each.  The
// sizes are interleaved round by round, so that a change in the machine's
// load falls on all of them alike, and each size's median time is reported,
// in CPU time (the machine is shared) and in wall time.  Every answer is
// checked to be a proper factor.
//
//   siqs_bench [--rounds R] [--count C] [--threads T] [--list] [--report]
//              [--number N]... [DIGITS...]               (default 30 34 38 42)
// --threads T sieves on T threads: the CPU time is then that of all of them,
// and the calling thread's own CPU time (it sieves too, and alone solves)
// is what the wall time comes to when every thread has a core of its own.
// --list writes the numbers, "DIGITS N" a line, and times nothing
// (bench/siqs_compare_gp.sh gives them to PARI/GP).  --number N times N
// (a composite with no factor below 10^5) instead of the seeded sets;
// --report writes for each run the factor base, the relations, the matrix
// and the wall time of each step.
#include "factor/siqs.h"

#include <gmp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Sample {
    double cpu;
    double threadCpu;  // of the calling thread alone
    double wall;
};

// A prime of exactly `digits` digits at least sqrt(10) 10^(digits-1), so that
// the product of two such has exactly the sum of their digits.
void RandomPrime(mpz_t p, unsigned digits, gmp_randstate_t state)
{
    mpz_t low, span;
    mpz_inits(low, span, nullptr);
    mpz_ui_pow_ui(low, 10, 2 * digits - 1);
    mpz_sqrt(low, low);
    mpz_ui_pow_ui(span, 10, digits);
    mpz_sub(span, span, low);
    do {
        mpz_urandomm(p, state, span);
        mpz_add(p, p, low);
        mpz_nextprime(p, p);
    } while (mpz_sizeinbase(p, 10) > digits);
    mpz_clears(low, span, nullptr);
}

double ThreadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return 1000.0 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t h = values.size() / 2;
    return values.size() % 2 ? values[h] : (values[h - 1] + values[h]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 3;
    unsigned count = 7;
    unsigned threads = 1;
    bool list = false;
    bool report = false;
    std::vector<unsigned> sizes;
    std::vector<mpz_class> given;
    const auto allDigits = [](const char* word) {
        return word[0] != '\0' && std::strspn(word, "0123456789") == std::strlen(word);
    };
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc)
            count = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            threads = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--list") == 0)
            list = true;
        else if (std::strcmp(argv[i], "--report") == 0)
            report = true;
        else if (std::strcmp(argv[i], "--number") == 0 && i + 1 < argc && allDigits(argv[i + 1]))
            given.emplace_back(argv[++i]);
        else if (const int digits = std::atoi(argv[i]);
                 allDigits(argv[i]) && digits >= 4 && digits <= 200)
            sizes.push_back(static_cast<unsigned>(digits));
        else {
            std::fprintf(stderr,
                         "usage: siqs_bench [--rounds R] [--count C] [--threads T] [--list] "
                         "[--report] [--number N]... [DIGITS (4 to 200)...]\n");
            return 2;
        }
    }
    if (sizes.empty() && given.empty())
        sizes = { 30, 34, 38, 42 };

    std::vector<std::vector<mpz_class>> numbers(sizes.size());
    std::vector<std::vector<std::string>> decimal(sizes.size());
    gmp_randstate_t state;
    gmp_randinit_default(state);
    mpz_t p, q, n;
    mpz_inits(p, q, n, nullptr);
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        gmp_randseed_ui(state, 1000 + sizes[s]);
        for (unsigned i = 0; i < count; ++i) {
            RandomPrime(p, sizes[s] / 2, state);
            RandomPrime(q, sizes[s] - sizes[s] / 2, state);
            mpz_mul(n, p, q);
            numbers[s].emplace_back(n);
            decimal[s].push_back(numbers[s].back().get_str());
        }
    }

    for (const mpz_class& number : given) {
        sizes.push_back(static_cast<unsigned>(number.get_str().size()));
        numbers.push_back({ number });
        decimal.push_back({ number.get_str() });
    }

    if (list) {
        for (std::size_t s = 0; s < sizes.size(); ++s)
            for (const std::string& number : decimal[s])
                std::printf("%u %s\n", sizes[s], number.c_str());
        return 0;
    }

    std::vector<std::vector<Sample>> samples(sizes.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            for (std::size_t i = 0; i < numbers[s].size(); ++i) {
                const std::clock_t cpu0 = std::clock();
                const double thread0 = ThreadCpuMs();
                const auto wall0 = std::chrono::steady_clock::now();
                kelvaro::QuadraticSieveReport steps;
                const auto factor =
                    kelvaro::QuadraticSieveFactor(numbers[s][i], nullptr, threads, &steps);
                const auto wall1 = std::chrono::steady_clock::now();
                const std::clock_t cpu1 = std::clock();
                const double thread1 = ThreadCpuMs();
                const mpz_class& number = numbers[s][i];
                if (!factor || *factor <= 1 || *factor >= number ||
                    !mpz_divisible_p(number.get_mpz_t(), factor->get_mpz_t())) {
                    std::printf("FAILED on %s\n", decimal[s][i].c_str());
                    return 1;
                }
                if (report)
                    std::printf("%zu digits: factor base %zu primes (largest %llu), large primes "
                                "below %llu%s; relations %zu whole + %zu from cycles of %zu "
                                "partial; matrix %zu x %zu (%zu entries) after filtering; wall "
                                "%.1f s sieving, %.2f s linear algebra, %.2f s square root\n",
                                decimal[s][i].size(), steps.factorBase,
                                static_cast<unsigned long long>(steps.largestPrime),
                                static_cast<unsigned long long>(steps.largePrimeBound),
                                steps.doubleLargePrimes ? " (two per relation)" : "",
                                steps.fullRelations, steps.cycles, steps.partials, steps.matrixRows,
                                steps.matrixColumns, steps.matrixEntries, steps.sieveSeconds,
                                steps.linearAlgebraSeconds, steps.squareRootSeconds);
                samples[s].push_back(
                    { 1000.0 * static_cast<double>(cpu1 - cpu0) / CLOCKS_PER_SEC, thread1 - thread0,
                      std::chrono::duration<double, std::milli>(wall1 - wall0).count() });
            }
        }
    }
    mpz_clears(p, q, n, nullptr);
    gmp_randclear(state);

    std::printf("digits  numbers  runs  cpu median ms  cpu min ms  cpu max ms  wall median ms"
                "  this thread cpu median ms\n");
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        std::vector<double> cpu, wall, threadCpu;
        for (const Sample& sample : samples[s]) {
            cpu.push_back(sample.cpu);
            threadCpu.push_back(sample.threadCpu);
            wall.push_back(sample.wall);
        }
        std::printf("%6u  %7zu  %4zu  %13.1f  %10.1f  %10.1f  %14.1f  %25.1f\n", sizes[s],
                    numbers[s].size(), cpu.size(), Median(cpu),
                    *std::min_element(cpu.begin(), cpu.end()),
                    *std::max_element(cpu.begin(), cpu.end()), Median(wall), Median(threadCpu));
    }
    return 0;
}
