// What the help promises against what the command line does: the bound it
// names is the reader's, and every option and form of the table is both
// listed and taken.

#include "cli/command_line.h"
#include "cli/messages.h"
#include "cli/numberreader.h"
#include "cli/options.h"
#include "tests/cli/run_command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using kelvaro::TokenVerdict;
using kelvaro::test::Outcome;
using kelvaro::test::run;

TokenVerdict verdictOf(const std::string& token)
{
    kelvaro::Natural n;
    return kelvaro::ParseNumberToken(token, n);
}

// The decimal text one larger.
std::string plusOne(std::string digits)
{
    for (auto at = digits.rbegin(); at != digits.rend(); ++at) {
        if (*at != '9') {
            ++*at;
            return digits;
        }
        *at = '0';
    }
    return "1" + digits;
}

}  // namespace

TEST(HelpPromise, TheBoundNamedIsTheReadersOwn)
{
    const Outcome help = run({ "--help" });
    ASSERT_EQ(help.status, 0);
    std::smatch found;
    if (kelvaro::kEngineHasMaximum) {
        const std::regex promise("numbers from 0 to ([0-9]+) are factorised\\.");
        ASSERT_TRUE(std::regex_search(help.out, found, promise)) << help.out;
        const std::string largest = found[1];
        EXPECT_EQ(largest, kelvaro::EngineMaximumText());
        EXPECT_EQ(verdictOf(largest), TokenVerdict::Number);
        EXPECT_EQ(verdictOf(plusOne(largest)), TokenVerdict::OutOfRange);
        const Outcome refused = run({ plusOne(largest) });
        EXPECT_NE(refused.err.find("the largest number is " + largest), std::string::npos)
            << refused.err;
    } else {
        const std::regex promise("numbers of up to ([0-9]+) digits are factorised\\.");
        ASSERT_TRUE(std::regex_search(help.out, found, promise)) << help.out;
        const std::size_t digits = std::stoul(found[1]);
        EXPECT_EQ(digits, kelvaro::kMaxDigits);
        // The longest token taken, and one digit more; leading zeros are free.
        const std::string longest(digits, '9');
        EXPECT_EQ(verdictOf(longest), TokenVerdict::Number);
        EXPECT_EQ(verdictOf("000" + longest), TokenVerdict::Number);
        EXPECT_EQ(verdictOf(plusOne(longest)), TokenVerdict::TooManyDigits);
        const Outcome refused = run({ plusOne(longest) });
        EXPECT_NE(refused.err.find("at most " + std::to_string(digits) + " are read"),
                  std::string::npos)
            << refused.err;
    }
}

TEST(HelpPromise, EveryOptionOfTheTableListedAndTaken)
{
    const std::string help = run({ "--help" }).out;
    for (const kelvaro::OptionEntry& o : kelvaro::kOptions) {
        std::string listed = std::string("--") + o.longName;
        if (o.argument != nullptr)
            listed += std::string("=") + o.argument;
        if (o.shortName != '\0')
            listed = std::string("-") + o.shortName + ", " + listed;
        EXPECT_NE(help.find("  " + listed + "  "), std::string::npos) << listed;
        // Each line of its description, the next ones indented.
        const std::string description = o.help;
        for (std::size_t at = 0, end = 0; at <= description.size(); at = end + 1) {
            end = std::min(description.find('\n', at), description.size());
            const std::string line = description.substr(at, end - at) + "\n";
            EXPECT_NE(
                help.find((at == 0 ? "  " : std::string(kelvaro::kHelpNextLineColumn, ' ')) + line),
                std::string::npos)
                << line;
        }
    }
    // Each option is taken under its names, none refused as unknown.
    for (const kelvaro::OptionEntry& o : kelvaro::kOptions) {
        std::vector<std::string> spellings = { std::string("--") + o.longName };
        if (o.shortName != '\0')
            spellings.push_back(std::string("-") + o.shortName);
        for (std::string spelling : spellings) {
            if (o.argument != nullptr)
                spelling += std::string(spelling.size() > 2 ? "=" : "") +
                    (o.id == kelvaro::OptionId::Timeout        ? "2.5"
                         : o.id == kelvaro::OptionId::Parallel ? "2"
                                                               : kelvaro::kForms[0].name);
            const Outcome r = run({ spelling });
            EXPECT_EQ(r.status, 0) << spelling;
            EXPECT_EQ(r.err, "") << spelling;
            EXPECT_EQ(r.window, o.id == kelvaro::OptionId::Window) << spelling;
        }
    }
}

TEST(HelpPromise, EveryFormOfTheTableListedAndTaken)
{
    const std::string help = run({ "--help" }).out;
    const Outcome invalid = run({ "--format=roman" });
    for (const kelvaro::FormEntry& f : kelvaro::kForms) {
        EXPECT_NE(help.find(std::string(f.name) + "  "), std::string::npos) << f.name;
        EXPECT_NE(help.find(f.help), std::string::npos) << f.help;
        EXPECT_NE(invalid.err.find(std::string("  - '") + f.name + "'\n"), std::string::npos)
            << f.name;
        const Outcome r = run({ std::string("--format=") + f.name, "360" });
        EXPECT_EQ(r.out, kelvaro::FactorLine(kelvaro::Natural(360), f.form) + "\n") << f.name;
    }
    // The first is the default.
    EXPECT_EQ(run({ "360" }).out,
              kelvaro::FactorLine(kelvaro::Natural(360), kelvaro::kForms[0].form) + "\n");
}
