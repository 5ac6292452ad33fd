#include "cli/factor_lines.h"
#include "factor/factorise.h"
#include "factor/notation.h"
#include "factor/small_factor_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using kelvaro::LineForm;
using kelvaro::Natural;

TEST(FactorLine, EachForm)
{
    struct Case {
        std::uint64_t n;
        std::string product, exponents, expanded;
    };
    const Case cases[] = {
        { 0, "0:", "0:", "0:" },
        { 1, "1:", "1:", "1:" },
        { 2, "2: 2", "2: 2", "2: 2" },
        { 360, "360: 2^3*3^2*5", "360: 2^3 3^2 5", "360: 2 2 2 3 3 5" },
        { 1024, "1024: 2^10", "1024: 2^10", "1024: 2 2 2 2 2 2 2 2 2 2" },
        { 9999999999999999ull, "9999999999999999: 3^2*11*17*73*101*137*5882353",
          "9999999999999999: 3^2 11 17 73 101 137 5882353",
          "9999999999999999: 3 3 11 17 73 101 137 5882353" },
        { 18446744073709551615ull, "18446744073709551615: 3*5*17*257*641*65537*6700417",
          "18446744073709551615: 3 5 17 257 641 65537 6700417",
          "18446744073709551615: 3 5 17 257 641 65537 6700417" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kelvaro::FactorLine(c.n, LineForm::Product), c.product);
        EXPECT_EQ(kelvaro::FactorLine(c.n, LineForm::Exponents), c.exponents);
        EXPECT_EQ(kelvaro::FactorLine(c.n, LineForm::Expanded), c.expanded);
    }
}

// Every number of the table's first segment and past it in one run, then
// the last ones below its bound and past it: the first ones by trial division,
// the rest from the table once it is used, all as the engine and the
// window's product line have them.
TEST(FactorLines, TableAndEngineAgreeOnEveryNumberBelowTheBound)
{
    kelvaro::FactorLines lines(LineForm::Product);
    std::string line;
    const auto check = [&](std::uint64_t n) {
        line.clear();
        lines.Append(line, Natural(n));
        const kelvaro::Factorisation f = kelvaro::Factorise(n);
        ASSERT_EQ(line,
                  std::to_string(n) + ":" + (f.empty() ? "" : " " + kelvaro::ProductLine(f)) +
                      "\n");
    };
    for (std::uint64_t n = 0; n < kelvaro::SmallFactorTable::kSegment + 1000; ++n)
        ASSERT_NO_FATAL_FAILURE(check(n));
    for (std::uint64_t n = kelvaro::SmallFactorTable::kBound - 5000;
         n < kelvaro::SmallFactorTable::kBound + 1000; ++n)
        ASSERT_NO_FATAL_FAILURE(check(n));
}

}  // namespace
