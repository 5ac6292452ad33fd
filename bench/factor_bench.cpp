// Single numbers of each class the batch comparison uses.
#include "factor/factorise.h"
#include "factor/factorlist.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void factorise(benchmark::State& state, std::uint64_t n)
{
    for (auto _ : state) {
        std::uint64_t sum = 0;
        kelvaro::Factorise(n, [&sum](std::uint64_t p) { sum += p; });
        benchmark::DoNotOptimize(sum);
    }
}

void entries(benchmark::State& state, std::uint64_t n)
{
    for (auto _ : state) {
        std::string line = kelvaro::FactorEntries(n).Joined();
        benchmark::DoNotOptimize(line);
    }
}

void isPrime(benchmark::State& state, std::uint64_t n)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(kelvaro::IsPrime(n));
}

} // namespace

BENCHMARK_CAPTURE(factorise, small_360, 360ull);
BENCHMARK_CAPTURE(factorise, power_10e15, 1000000000000000ull);
BENCHMARK_CAPTURE(factorise, prime16_9999999999999937, 9999999999999937ull);
BENCHMARK_CAPTURE(factorise, prime_2p53m111, 9007199254740881ull);
BENCHMARK_CAPTURE(factorise, semiprime_99999989x99999971, 99999989ull * 99999971ull);
BENCHMARK_CAPTURE(factorise, semiprime_40000003x99999989, 40000003ull * 99999989ull);
BENCHMARK_CAPTURE(factorise, prime_square_99999989, 99999989ull * 99999989ull);
BENCHMARK_CAPTURE(factorise, mixed_9999999999999999, 9999999999999999ull);
BENCHMARK_CAPTURE(factorise, mixed_2p53p1, 9007199254740993ull);
BENCHMARK_CAPTURE(entries, line_9999999999999999, 9999999999999999ull);
BENCHMARK_CAPTURE(isPrime, prime16, 9999999999999937ull);
BENCHMARK_CAPTURE(isPrime, composite16, 9999999999999939ull);
