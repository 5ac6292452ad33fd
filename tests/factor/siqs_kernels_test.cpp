// The sieve's kernels in each form this processor has, against the plain
// definitions: a remainder compared with two roots, a byte's top bit, the block
// of a hit.

#include "factor/siqs_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using kelvaro::siqs::AvailableKernels;
using kelvaro::siqs::AvailableSieveKernels;
using kelvaro::siqs::HitColumns;
using kelvaro::siqs::kHitPositionLimit;
using kelvaro::siqs::SieveKernels;

struct Form {
    std::string name;
    SieveKernels kernels;
};

std::vector<Form> Forms()
{
    const AvailableKernels available = AvailableSieveKernels();
    std::vector<Form> forms { { "portable", available.portable } };
    if (available.avx2.hits)
        forms.push_back({ "avx2", available.avx2 });
    if (available.avx512.hits)
        forms.push_back({ "avx512", available.avx512 });
    return forms;
}

struct Table {
    std::vector<std::uint32_t> prime, root1, root2;
    std::vector<float> reciprocal;
    HitColumns columns() const
    {
        return { prime.data(), reciprocal.data(), root1.data(), root2.data() };
    }
};

/* Moduli from 2 to past 2^21, small ones many times over (a long quotient),
   and roots that make positions on exact multiples of the modulus hits: there
   the single-precision quotient is most often one off.  */
Table RandomTable(std::mt19937_64& random, std::size_t size)
{
    Table t;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned bits = 1 + static_cast<unsigned>(random() % 22);
        const auto p = static_cast<std::uint32_t>(
            std::max<std::uint64_t>(2, random() % (std::uint64_t { 1 } << bits)));
        t.prime.push_back(p);
        t.reciprocal.push_back(1.0f / static_cast<float>(p));
        t.root1.push_back(i % 3 == 0 ? 0 : static_cast<std::uint32_t>(random() % p));
        t.root2.push_back(i % 5 == 0 ? p - 1 : static_cast<std::uint32_t>(random() % p));
    }
    return t;
}

TEST(SiqsKernels, EveryFormFindsTheRootsThePositionHits)
{
    std::mt19937_64 random(20261213);
    for (const Form& form : Forms()) {
        for (int round = 0; round < 40; ++round) {
            const std::size_t size = 1 + random() % 300;  // tails past every vector width
            const Table table = RandomTable(random, size);
            const std::size_t from = random() % size;
            const std::uint32_t p = table.prime[from];
            for (std::uint32_t position :
                 { std::uint32_t { 0 }, kHitPositionLimit - 1,
                   static_cast<std::uint32_t>(random() % kHitPositionLimit),
                   p < kHitPositionLimit
                       ? p * static_cast<std::uint32_t>(random() % (kHitPositionLimit / p))
                       : 0 }) {
                std::vector<std::uint32_t> expected, found;
                for (std::size_t i = from; i < size; ++i) {
                    const std::uint32_t r = position % table.prime[i];
                    if (r == table.root1[i] || r == table.root2[i])
                        expected.push_back(static_cast<std::uint32_t>(i));
                }
                form.kernels.hits(table.columns(), from, size, position, found);
                EXPECT_EQ(found, expected) << form.name << " at " << position;
            }
        }
    }
}

/* The larger primes of a factor base all exceed the position, where the
   position is its own remainder: hit exactly where it equals a root.  Runs
   of such moduli, with a smaller one here and there.  */
TEST(SiqsKernels, EveryFormFindsTheHitsOfModuliPastThePosition)
{
    std::mt19937_64 random(5);
    for (const Form& form : Forms()) {
        for (int round = 0; round < 20; ++round) {
            Table table;
            const std::size_t size = 40 + random() % 200;
            for (std::size_t i = 0; i < size; ++i) {
                const auto p = static_cast<std::uint32_t>(
                    i % 37 == 5 ? 3 + random() % 1000 : kHitPositionLimit + random() % (1u << 21));
                table.prime.push_back(p);
                table.reciprocal.push_back(1.0f / static_cast<float>(p));
                table.root1.push_back(static_cast<std::uint32_t>(random() % kHitPositionLimit));
                table.root2.push_back(static_cast<std::uint32_t>(random() % p));
            }
            const std::size_t at = random() % size;
            for (const std::uint32_t position :
                 { table.root1[at], table.root2[at] % kHitPositionLimit, kHitPositionLimit - 1 }) {
                std::vector<std::uint32_t> expected, found;
                for (std::size_t i = 0; i < size; ++i) {
                    const std::uint32_t r = position % table.prime[i];
                    if (r == table.root1[i] || r == table.root2[i])
                        expected.push_back(static_cast<std::uint32_t>(i));
                }
                form.kernels.hits(table.columns(), 0, size, position, found);
                EXPECT_EQ(found, expected) << form.name << " at " << position;
            }
        }
    }
}

/* Where the single-precision quotient comes out one short: exact multiples
   k p whose product with the rounded reciprocal rounds below k.  They are
   rare (a few in ten thousand multiples), so they are sought, not drawn.  */
TEST(SiqsKernels, EveryFormCorrectsAQuotientOneShort)
{
    Table table;
    std::vector<std::uint32_t> positions;
    for (std::uint32_t p = 3; p < 20000 && positions.size() < 64; p += 2) {
        const float reciprocal = 1.0f / static_cast<float>(p);
        for (std::uint32_t k = 1; k * p < kHitPositionLimit; ++k) {
            if (static_cast<std::uint32_t>(static_cast<float>(k * p) * reciprocal) < k) {
                table.prime.push_back(p);
                table.reciprocal.push_back(reciprocal);
                table.root1.push_back(1);
                table.root2.push_back(0);
                positions.push_back(k * p);
                break;
            }
        }
    }
    ASSERT_GE(positions.size(), 32u);
    for (const Form& form : Forms()) {
        for (std::size_t i = 0; i < positions.size(); ++i) {
            std::vector<std::uint32_t> found;
            form.kernels.hits(table.columns(), 0, table.prime.size(), positions[i], found);
            EXPECT_NE(std::find(found.begin(), found.end(), i), found.end())
                << form.name << ": " << positions[i] << " is a multiple of " << table.prime[i];
        }
    }
}

TEST(SiqsKernels, EveryFormFindsTheBytesAtTheThreshold)
{
    std::mt19937_64 random(7);
    for (const Form& form : Forms()) {
        for (const int density : { 0, 1, 20, 255 }) {
            std::vector<std::uint8_t> sieve(2048);
            std::vector<std::uint32_t> expected;
            for (std::uint32_t i = 0; i < sieve.size(); ++i) {
                const bool over = static_cast<int>(random() % 256) < density;
                sieve[i] = static_cast<std::uint8_t>(random() % 128 + (over ? 128 : 0));
                if (over)
                    expected.push_back(i);
            }
            std::vector<std::uint32_t> found { 12345 };  // appended to, not replaced
            form.kernels.candidates(sieve.data(), static_cast<std::uint32_t>(sieve.size()), found);
            expected.insert(expected.begin(), 12345);
            EXPECT_EQ(found, expected) << form.name << " with density " << density;
        }
    }
}

/* Every hit of every sieved prime, and nothing else, lands in its block's
   buckets, in each form: positions r + j p below the span for each root r,
   over primes from a quarter of the block to past the span.  */
TEST(SiqsKernels, EveryFormSortsEachHitIntoItsBlock)
{
    std::mt19937_64 random(99);
    constexpr unsigned kShift = 12;  // blocks of 4096
    for (const Form& form : Forms()) {
        for (const std::uint32_t span : { 4096u, 8192u, 32768u }) {
            std::vector<std::uint32_t> prime, root1, root2;
            std::vector<std::uint8_t> logp, skip, hitCount;
            for (std::size_t i = 0; i < 203; ++i) {  // tails past every vector width
                const auto p = static_cast<std::uint32_t>(1024 + random() % 60000);
                prime.push_back(p);
                root1.push_back(static_cast<std::uint32_t>(random() % p));
                root2.push_back(static_cast<std::uint32_t>(random() % p));
                logp.push_back(static_cast<std::uint8_t>(10 + random() % 7));
                skip.push_back(i % 11 == 0);
                hitCount.push_back(static_cast<std::uint8_t>(span / p + 1));
            }
            const std::size_t from = 3, to = prime.size();
            const std::uint32_t blocks = span >> kShift;
            const std::uint32_t classes = form.kernels.bucketClasses, lanes = 2 * classes;
            std::vector<std::size_t> load(classes, 0);
            for (std::size_t i = from; i < to; ++i)
                load[i % classes] += (1u << kShift) / prime[i] + 1;
            const auto capacity = static_cast<std::uint32_t>(
                *std::max_element(load.begin(), load.end()) + kelvaro::siqs::kBucketSlack);
            std::vector<std::uint32_t> entries(std::size_t { capacity } * (blocks + 1) * lanes);
            std::vector<std::uint32_t> end((blocks + 1) * lanes);
            form.kernels.fill({ prime.data(), logp.data(), skip.data(), hitCount.data(),
                                root1.data(), root2.data(), from, to },
                              { entries.data(), end.data(), capacity, span, kShift });

            std::vector<std::vector<std::uint32_t>> expected(blocks), found(blocks);
            for (std::size_t i = from; i < to; ++i)
                for (const std::uint32_t r : { root1[i], root2[i] })
                    for (std::uint32_t at = r; at < span && !skip[i]; at += prime[i])
                        expected[at >> kShift].push_back((at & ((1u << kShift) - 1)) |
                                                         std::uint32_t { logp[i] } << 16);
            for (std::uint32_t b = 0; b < blocks; ++b) {
                for (std::uint32_t lane = 0; lane < lanes; ++lane) {
                    const std::uint32_t bucket = b * lanes + lane;
                    ASSERT_LE(end[bucket], (bucket + 1) * capacity - kelvaro::siqs::kBucketSlack);
                    found[b].insert(found[b].end(), entries.begin() + bucket * capacity,
                                    entries.begin() + end[bucket]);
                }
                std::sort(expected[b].begin(), expected[b].end());
                std::sort(found[b].begin(), found[b].end());
                EXPECT_EQ(found[b], expected[b])
                    << form.name << ", span " << span << ", block " << b;
            }
        }
    }
}

}  // namespace
