// The search's sort, run a piece at a time: whatever the pieces, the order
// is the one std::stable_sort gives (equal keys keep their first order), and
// no piece takes much more than its budget.

#include "info/sliced_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct SortCase {
    const char* name;
    std::size_t n;
    int distinctKeys;  // few: many ties
    std::size_t budget;
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class SlicedSortCases : public testing::TestWithParam<SortCase> { };

TEST_P(SlicedSortCases, GivesTheStableOrderInBoundedPieces)
{
    const SortCase& c = GetParam();
    // Seeded from the row's size and budget, so each row sorts the same keys on every run.
    std::mt19937 random(static_cast<std::uint32_t>(c.n * 31 + c.budget));
    std::uniform_int_distribution<int> key(0, c.distinctKeys - 1);
    std::vector<int> keys(c.n);
    for (int& k : keys)
        k = key(random);
    // The expected order: indexes 0 to n-1 stable-sorted by key, with ties kept in index order.
    std::vector<std::uint32_t> expected(c.n);
    std::iota(expected.begin(), expected.end(), std::uint32_t { 0 });
    std::stable_sort(expected.begin(), expected.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });

    kelvaro::SlicedSort sort;
    sort.Begin(c.n);
    std::size_t steps = 0;
    int pieces = 0;
    bool done = false;
    while (!done) {
        const std::size_t before = steps;
        // Run adds the steps it took to steps and returns true once the order is complete.
        done = sort.Run(c.budget, steps,
                        [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
        ++pieces;
        const std::size_t run = kelvaro::SlicedSort::RunLength;
        // A piece may overrun its budget, but by no more than RunLength squared steps.
        ASSERT_LE(steps - before, c.budget + run * run) << "piece " << pieces;
        // Stops a sort that never reports done.
        ASSERT_LT(pieces, 10'000'000);
    }
    EXPECT_EQ(sort.Order(), expected);
    // A budget below the whole work takes several pieces.
    if (c.n > 4 * kelvaro::SlicedSort::RunLength && c.budget < c.n) {
        EXPECT_GT(pieces, 1);
    }
}

// Sizes that the row names place below, at and just above one run, and an odd number of runs.
// Budgets range from 1 to more than the whole work, and key ranges from all ties to almost none.
const SortCase sortCases[] = {
    { "empty", 0, 1, 10 },
    { "one", 1, 1, 1 },
    { "one_run_less_one", 15, 3, 1 },
    { "one_run", 16, 3, 5 },
    { "one_run_and_one", 17, 3, 5 },
    { "odd_run_count_all_ties", 16 * 5 + 3, 1, 7 },
    { "thousand_budget_one", 1000, 10, 1 },
    { "thousand_in_one_piece", 1000, 10, 1'000'000 },
    { "wide_many_ties", 50'000, 50, 8192 },
    { "wide_few_ties", 50'000, 1'000'000, 3000 },
};

INSTANTIATE_TEST_SUITE_P(Cases, SlicedSortCases, testing::ValuesIn(sortCases),
                         [](const testing::TestParamInfo<SortCase>& p) {
                             return std::string(p.param.name);
                         });

// Begin starts afresh, also in the middle of a sort.
TEST(SlicedSort, BeginAgainForgetsTheLastSort)
{
    // Twenty keys: a budget of 3 cannot finish them, which leaves a sort half done.
    const std::vector<int> keys = { 5, 4, 3, 2, 1, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 9, 8, 7, 6 };
    const auto less = [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; };
    kelvaro::SlicedSort sort;
    std::size_t steps = 0;
    sort.Begin(keys.size());
    EXPECT_FALSE(sort.Run(3, steps, less));
    // Restarting on four items sorts only indexes 0 to 3, whose keys are 5, 4, 3 and 2, so the
    // order is 3, 2, 1, 0.
    sort.Begin(4);
    while (!sort.Run(2, steps, less)) { }
    EXPECT_EQ(sort.Order(), (std::vector<std::uint32_t> { 3, 2, 1, 0 }));
}

}  // namespace
