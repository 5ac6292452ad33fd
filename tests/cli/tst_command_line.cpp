#include "cli/command_line.h"
#include "tests/cli/run_command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using kelvaro::test::contents;
using kelvaro::test::Outcome;
using kelvaro::test::run;

TEST(RunCommandLine, LinesInEachForm)
{
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string out;
    };
    const Case cases[] = {
        { { "360", "97", "1", "0" }, "", "360: 2^3*3^2*5\n97: 97\n1:\n0:\n" },
        { { "0360", "+360", "18446744073709551615" },
          "",
          "360: 2^3*3^2*5\n360: 2^3*3^2*5\n18446744073709551615: 3*5*17*257*641*65537*6700417\n" },
        { { "-h", "360", "1" }, "", "360: 2^3 3^2 5\n1:\n" },
        { { "--exponents", "360" }, "", "360: 2^3 3^2 5\n" },
        { { "--expo", "360" }, "", "360: 2^3 3^2 5\n" },
        { { "--format=exponents", "360" }, "", "360: 2^3 3^2 5\n" },
        { { "--format=expanded", "360", "97", "1" }, "", "360: 2 2 2 3 3 5\n97: 97\n1:\n" },
        { { "--format", "expa", "360" }, "", "360: 2 2 2 3 3 5\n" },
        { { "--format=kelvaro", "360" }, "", "360: 2^3*3^2*5\n" },
        // The last form given wins, wherever the options stand.
        { { "--format=expanded", "360", "-h" }, "", "360: 2^3 3^2 5\n" },
        { { "-h", "--format=kelvaro", "360" }, "", "360: 2^3*3^2*5\n" },
        { { "-h", "--format=expanded", "12" }, "", "12: 2 2 3\n" },
        // Standard input: no operand, "--" alone, options alone, or "-".
        { {}, "10 20\n\t+30\r\n", "10: 2*5\n20: 2^2*5\n30: 2*3*5\n" },
        { { "--" }, "1\n2\n3\n", "1:\n2: 2\n3: 3\n" },
        { { "-h" }, "12", "12: 2^2 3\n" },
        { { "2", "-", "4" }, "3\n", "2: 2\n3: 3\n4: 2^2\n" },
        { { "7" }, "5\n", "7: 7\n" },  // operands given: standard input is not read
        // Past a word, in every form.
        { { "18446744073709551616", "170141183460469225450570946617781744489" },
          "",
          "18446744073709551616: 2^64\n"
          "170141183460469225450570946617781744489: 9223372036854775421*18446744073709551709\n" },
#if defined(KELVARO_GMP)  // past two words; without GMP it is refused (HelpPromise)
        { { "-h", "340282366920938463463374607431768211457" },
          "",
          "340282366920938463463374607431768211457: 59649589127497217 5704689200685129054721\n" },
#endif
        { { "--format=expanded" },
          "18446744073709551617\n",
          "18446744073709551617: 274177 67280421310721\n" },
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args, c.input);
        EXPECT_EQ(r.out, c.out) << c.args.size();
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_FALSE(r.window);
    }
}

TEST(RunCommandLine, RefusalsAndUsageErrors)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string out;
        std::string err;
    };
    const std::string tryHelp = "Try 'kelvaro --help' for more information.\n";
    const Case cases[] = {
        { "a word, the rest still done",
          { "5", "12a4", "7" },
          "",
          "5: 5\n7: 7\n",
          "kelvaro: '12a4' is not a valid whole number\n" },
        { "a word does not switch to standard input",
          { "x" },
          "5\n",
          "",
          "kelvaro: 'x' is not a valid whole number\n" },
        { "too many digits",
          { std::string(10001, '1') },
          "",
          "",
          "kelvaro: '" + std::string(64, '1') +
              "...' has too many digits: at most 10000 are read\n" },
        { "a long word is cut as in a stream",
          { std::string(100, 'x') },
          std::string(100, 'x'),
          "",
          "kelvaro: '" + std::string(64, 'x') + "...' is not a valid whole number\n" },
        { "the same from standard input",
          {},
          std::string(100, 'x'),
          "",
          "kelvaro: '" + std::string(64, 'x') + "...' is not a valid whole number\n" },
        { "after --, a dash is a number",
          { "--", "-1", "8" },
          "",
          "8: 2^3\n",
          "kelvaro: '-1' is not a valid whole number\n" },
        { "a negative number is an option, as in factor",
          { "-5" },
          "",
          "",
          "kelvaro: invalid option -- '5'\n" + tryHelp },
        { "unknown long option",
          { "--frobnicate", "360" },
          "",
          "",
          "kelvaro: unrecognized option '--frobnicate'\n" + tryHelp },
        { "unknown option escaped",
          { "--a\x1b[2J" },
          "",
          "",
          "kelvaro: unrecognized option '--a\\x1b[2J'\n" + tryHelp },
        { "withdrawn -v", { "-v" }, "", "", "kelvaro: invalid option -- 'v'\n" + tryHelp },
        { "argument to a flag",
          { "--exponents=2" },
          "",
          "",
          "kelvaro: option '--exponents' doesn't allow an argument\n" + tryHelp },
        { "format without its form",
          { "--format" },
          "",
          "",
          "kelvaro: option '--format' requires an argument\n" + tryHelp },
        { "unknown form",
          { "--format=roman", "5" },
          "",
          "",
          "kelvaro: invalid argument 'roman' for '--format'\nValid arguments are:\n  - 'kelvaro'\n"
          "  - 'exponents'\n  - 'expanded'\n  - 'json'\n" +
              tryHelp },
        { "ambiguous form",
          { "--format=ex", "5" },
          "",
          "",
          "kelvaro: ambiguous argument 'ex' for '--format'\nValid arguments are:\n  - 'kelvaro'\n"
          "  - 'exponents'\n  - 'expanded'\n  - 'json'\n" +
              tryHelp },
        { "the window takes no numbers",
          { "--window", "5" },
          "",
          "",
          "kelvaro: extra operand '5'\n" + tryHelp },
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args, c.input);
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.status, 1) << c.name;
    }
}

TEST(RunCommandLine, MessagesComeBetweenTheLinesAroundThem)
{
    const Outcome r = run({ "4", "x", "-", "9" }, "5 y 6", -1, false, true);
    EXPECT_EQ(r.out,
              "4: 2^2\nkelvaro: 'x' is not a valid whole number\n5: 5\n"
              "kelvaro: 'y' is not a valid whole number\n6: 2*3\n9: 3^2\n");
    EXPECT_EQ(r.status, 1);
}

TEST(RunCommandLine, WhenTheWindowIsWanted)
{
    struct Case {
        std::vector<std::string> args;
        bool terminal;
        bool window;
        bool display = true;
    };
    const Case cases[] = {
        { {}, true, true },          // a bare kelvaro at a terminal
        { {}, false, false },        // a bare kelvaro in a pipe reads it
        { {}, true, false, false },  // at a terminal with no display: reads it
        { { "--window" }, false, true },
        { { "--window" }, true, true, false },  // asked for: the window says why not
        { { "--win" }, true, true },
        { { "--" }, true, false },  // reads the terminal, as factor does
        { { "-h" }, true, false },
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args, "", -1, c.terminal, false, c.display);
        EXPECT_EQ(r.window, c.window) << c.args.size() << c.terminal;
        EXPECT_EQ(r.err, "");
    }
}

TEST(RunCommandLine, HelpAndVersion)
{
    const Outcome help = run({ "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: kelvaro [OPTION]... [NUMBER]...\n", 0), 0u) << help.out;
    for (const char* option : { "--exponents", "--format=FORM", "--window", "--version" })
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    const Outcome abbreviated = run({ "--he" });
    EXPECT_EQ(abbreviated.out, help.out);

    const Outcome version = run({ "--version", "360" });
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.substr(0, version.out.find('\n')), "kelvaro (Kelvaro) 9.1.23");
    EXPECT_NE(version.out.find("\nCopyright (C) 2026 "), std::string::npos);
    EXPECT_NE(version.out.find("License MIT"), std::string::npos);
    EXPECT_NE(version.out.find("NO WARRANTY"), std::string::npos);
}

TEST(RunCommandLine, EveryWriteChecked)
{
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    close(full);
    const std::string lots(200000, '7');
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
    };
    const Case cases[] = {
        { "arguments", { "12" }, "" },
        { "standard input", {}, "1 2 3\n" },
        { "a long standard input", { "-" }, std::string(300000, '\n') + "12\n" },
        { "help", { "--help" }, "" },
        { "version", { "--version" }, "" },
    };
    // With one thread and with --parallel's writing thread.
    for (const char* threads : { "-j1", "-j3" }) {
        for (const Case& c : cases) {
            std::vector<std::string> args = c.args;
            args.insert(args.begin(), threads);
            const Outcome toFull = run(args, c.input, open("/dev/full", O_WRONLY));
            EXPECT_EQ(toFull.status, 1) << c.name << ' ' << threads;
            EXPECT_EQ(toFull.err, "kelvaro: write error: No space left on device\n")
                << c.name << ' ' << threads;
            // A descriptor that is not open, as after >&-.
            const Outcome toClosed = run(args, c.input, 1000);
            EXPECT_EQ(toClosed.status, 1) << c.name << ' ' << threads;
            EXPECT_EQ(toClosed.err, "kelvaro: write error: Bad file descriptor\n")
                << c.name << ' ' << threads;
        }
    }
}

TEST(RunCommandLine, ReadErrorIsReported)
{
    const int directory = open("/", O_RDONLY);
    ASSERT_GE(directory, 0);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    char name[] = "kelvaro";
    char* argv[] = { name, nullptr };
    kelvaro::CommandStreams streams { directory, dup(fileno(out)), fileno(err), false };
    EXPECT_EQ(kelvaro::RunCommandLine(1, argv, streams).status, 1);
    EXPECT_EQ(contents(err), "kelvaro: read error: Is a directory\n");
    close(directory);
    std::fclose(out);
    std::fclose(err);
}

}  // namespace

namespace {

// The words of a line after "N: ".
std::vector<std::string> wordsAfterColon(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t at = line.find(": ");
    if (at == std::string::npos)
        return words;
    for (at += 2; at < line.size();) {
        const std::size_t end = std::min(line.find_first_of(" \n", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

}  // namespace

// Each value option over one table of numbers, in the default form and as
// JSON; an empty expectation means the number is refused by that option.
TEST(RunCommandLine, DivisorValuesAndPrimality)
{
    struct Case {
        const char* name;
        std::string n;
        std::string divisors, count, sum, totient, primality;
    };
    const std::string m127 = "170141183460469231731687303715884105727";  // 2^127 - 1
    const Case cases[] = {
        { "0", "0", "", "", "", "", "not prime" },
        { "1", "1", "1", "1", "1", "1", "not prime" },
        { "a prime", "1000000007", "1 1000000007", "2", "1000000008", "1000000006", "prime" },
        { "a prime power", "3486784401",
          "1 3 9 27 81 243 729 2187 6561 19683 59049 177147 531441 1594323 4782969 14348907 "
          "43046721 129140163 387420489 1162261467 3486784401",
          "21", "5230176601", "2324522934", "not prime" },
        { "360", "360", "1 2 3 4 5 6 8 9 10 12 15 18 20 24 30 36 40 45 60 72 90 120 180 360", "24",
          "1170", "96", "not prime" },
        { "2^64 + 1", "18446744073709551617", "1 274177 67280421310721 18446744073709551617", "4",
          "18446811354131136516", "18446676793287966720", "not prime" },
        // Past 2^64 a prime is said prime once proven, in both builds.
        { "2^64 + 13, prime", "18446744073709551629", "1 18446744073709551629", "2",
          "18446744073709551630", "18446744073709551628", "prime" },
        { "2^127 - 1", m127, "1 " + m127, "2", "170141183460469231731687303715884105728",
          "170141183460469231731687303715884105726", "prime" },
#if defined(KELVARO_GMP)  // past 2^128 the build without GMP refuses the number
        { "2^128", "340282366920938463463374607431768211456", "", "129",
          "680564733841876926926749214863536422911", "170141183460469231731687303715884105728",
          "not prime" },
        { "3 (2^127 - 1)^2, past 2^128",
          "86844066927987146567678238756515930888931641398467607639203064183639542595587",
          "1 3 " + m127 +
              " 510423550381407695195061911147652317181 "
              "28948022309329048855892746252171976962977213799489202546401021394546514198529 "
              "86844066927987146567678238756515930888931641398467607639203064183639542595587",
          "6", "115792089237316195423570985008687907852589419931798687112530834793049593217028",
          "57896044618658097711785492504343953925614145232057466629338668181661260185604",
          "not prime" },
#endif
    };
    struct Option {
        const char* name;
        const char* key;
        std::string Case::*value;
    };
    const Option options[] = {
        { "--divisors", "divisors", &Case::divisors },
        { "--count-divisors", "divisor_count", &Case::count },
        { "--sum-divisors", "divisor_sum", &Case::sum },
        { "--totient", "totient", &Case::totient },
        { "--is-prime", "primality", &Case::primality },
    };
    for (const Case& c : cases) {
        for (const Option& o : options) {
            const std::string& want = c.*o.value;
            const std::string what = std::string(c.name) + " " + o.name;
            const Outcome text = run({ o.name, c.n });
            const Outcome json = run({ o.name, "--format=json", c.n });
            if (c.n == "340282366920938463463374607431768211456" && want.empty()) {
                // 129 divisors: checked by their count and their ends.
                const std::vector<std::string> words = wordsAfterColon(text.out);
                ASSERT_EQ(words.size(), 129u) << what;
                EXPECT_EQ(words.front(), "1");
                EXPECT_EQ(words[64], "18446744073709551616");
                EXPECT_EQ(words.back(), c.n);
                continue;
            }
            if (want.empty()) {
                EXPECT_EQ(text.out, "") << what;
                EXPECT_EQ(text.err,
                          std::string("kelvaro: ") + o.name +
                              ": 0 is refused: every whole number divides it\n")
                    << what;
                EXPECT_EQ(text.status, 1) << what;
                EXPECT_EQ(json.out, "") << what;
                EXPECT_EQ(json.err, text.err) << what;
                continue;
            }
            EXPECT_EQ(text.out, c.n + ": " + want + "\n") << what;
            EXPECT_EQ(text.err, "") << what;
            std::string jsonValue;
            if (o.value == &Case::divisors) {
                jsonValue = "[\"";
                for (const char ch : want)
                    jsonValue += ch == ' ' ? std::string("\",\"") : std::string(1, ch);
                jsonValue += "\"]";
            } else {
                jsonValue = "\"" + want + "\"";
            }
            EXPECT_EQ(json.out,
                      "{\"number\":\"" + c.n + "\",\"" + o.key + "\":" + jsonValue + "}\n")
                << what;
            const int status = o.value != &Case::primality ? 0
                : want == "prime"                          ? 0
                : want == "probable prime"                 ? 3
                                                           : 1;
            EXPECT_EQ(text.status, status) << what;
            EXPECT_EQ(json.status, status) << what;
        }
    }
}

// The product of the first 17 primes has 2^17 divisors, all listed; that of
// the first 20 has 2^20, past the bound: the message alone, from the count.
TEST(RunCommandLine, ManyDivisorsAndTooMany)
{
    const std::string n17 = "1922760350154212639070";
    const Outcome listed = run({ "--divisors", n17 });
    const std::vector<std::string> words = wordsAfterColon(listed.out);
    ASSERT_EQ(words.size(), 131072u);
    EXPECT_EQ(words.front(), "1");
    EXPECT_EQ(words[1], "2");
    EXPECT_EQ(words.back(), n17);
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(run({ "--count-divisors", n17 }).out, n17 + ": 131072\n");

    const std::string n20 = "557940830126698960967415390";
    for (const char* form : { "--format=kelvaro", "--format=json" }) {
        const Outcome tooMany = run({ "--divisors", form, n20, "6" });
        EXPECT_EQ(tooMany.out,
                  std::string(form) == "--format=json"
                      ? "{\"number\":\"6\",\"divisors\":[\"1\",\"2\",\"3\",\"6\"]}\n"
                      : "6: 1 2 3 6\n");
        EXPECT_EQ(tooMany.err,
                  "kelvaro: " + n20 +
                      " has 1048576 divisors, more than the 1000000 that --divisors lists\n");
        EXPECT_EQ(tooMany.status, 1);
    }
}

TEST(RunCommandLine, JsonFactors)
{
    struct Case {
        std::string n, json;
    };
    const Case cases[] = {
        { "0", R"({"number":"0","factors":[]})" },
        { "1", R"({"number":"1","factors":[]})" },
        { "360",
          R"({"number":"360","factors":[{"prime":"2","exponent":3,"proven":true},)"
          R"({"prime":"3","exponent":2,"proven":true},{"prime":"5","exponent":1,"proven":true}]})" },
        { "+0360",
          R"({"number":"360","factors":[{"prime":"2","exponent":3,"proven":true},)"
          R"({"prime":"3","exponent":2,"proven":true},{"prime":"5","exponent":1,"proven":true}]})" },
        // A prime past 2^64 is proven before it is written.
        { "36893488147419103258",
          R"({"number":"36893488147419103258","factors":[{"prime":"2","exponent":1,"proven":true},)"
          R"({"prime":"18446744073709551629","exponent":1,"proven":true}]})" },
    };
    for (const Case& c : cases) {
        const Outcome r = run({ "--format=json", c.n });
        EXPECT_EQ(r.out, c.json + "\n") << c.n;
        EXPECT_EQ(r.status, 0);
    }
}

// --certificate: a line for each distinct prime past 2^64 after the number's
// line, "P [[P, ...]]" (the certificates themselves are checked by PARI/GP in
// the PARI group); none below 2^64.
TEST(RunCommandLine, CertificatesFollowTheirLines)
{
    const auto lines = [](const std::string& text) {
        std::vector<std::string> all;
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos;
             at = end + 1)
            all.push_back(text.substr(at, end - at));
        return all;
    };
    const auto isCertificateOf = [](const std::string& line, const std::string& p) {
        return line.rfind(p + " [[" + p + ", ", 0) == 0 && line.size() > 2 &&
            line.compare(line.size() - 2, 2, "]]") == 0;
    };
    const std::string p1 = "9223372036854775421", p2 = "18446744073709551709";
    Outcome r = run({ "--certificate", "170141183460469225450570946617781744489", "360" });
    std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 3u) << r.out;
    EXPECT_EQ(out[0], "170141183460469225450570946617781744489: " + p1 + "*" + p2);
    EXPECT_TRUE(isCertificateOf(out[1], p2)) << out[1];
    EXPECT_EQ(out[2], "360: 2^3*3^2*5");
    EXPECT_EQ(r.status, 0);

    const std::string m127 = "170141183460469231731687303715884105727";
    r = run({ "--is-prime", "--certificate", m127, "97" });
    out = lines(r.out);
    ASSERT_EQ(out.size(), 3u) << r.out;
    EXPECT_EQ(out[0], m127 + ": prime");
    EXPECT_TRUE(isCertificateOf(out[1], m127)) << out[1];
    EXPECT_EQ(out[2], "97: prime");
    EXPECT_EQ(r.status, 0);

    r = run({ "--format=json", "--certificate", "36893488147419103258" });
    EXPECT_NE(r.out.find(R"({"prime":"18446744073709551629","exponent":1,"proven":true,)"
                         R"("certificate":"[[18446744073709551629, )"),
              std::string::npos)
        << r.out;
}

// Past 1000 digits a prime is written unproven, and standard error says so;
// the status stays 0 (3 for --is-prime, a probable prime).
TEST(RunCommandLine, APrimePastTheProofBoundIsSaidUnproven)
{
    const std::string p = "1" + std::string(997, '0') + "453";  // the first prime past 10^1000
    const std::string shown = p.substr(0, 64) + "...";
    Outcome r = run({ "--certificate", p });
    EXPECT_EQ(r.out, p + ": " + p + "\n");
    EXPECT_EQ(r.err, "kelvaro: " + shown + " is a probable prime, not proven\n");
    EXPECT_EQ(r.status, 0);
    r = run({ "--is-prime", p });
    EXPECT_EQ(r.out, p + ": probable prime\n");
    EXPECT_EQ(r.status, 3);
}

TEST(RunCommandLine, ValueOptionsOneAtATimeAndTheTimeLimitChecked)
{
    struct Case {
        std::vector<std::string> args;
        std::string err;
        int status;
        std::string out = "";
    };
    const std::string tryHelp = "Try 'kelvaro --help' for more information.\n";
    const std::string badTime = "' for '--timeout': give a number of seconds greater than 0, "
                                "such as 1 or 2.5\n" +
        tryHelp;
    const Case cases[] = {
        { { "--divisors", "--totient", "6" },
          "kelvaro: options '--divisors' and '--totient' cannot be given together\n" + tryHelp,
          1 },
        { { "--sum-divisors", "--is-prime", "6" },
          "kelvaro: options '--sum-divisors' and '--is-prime' cannot be given together\n" + tryHelp,
          2 },
        { { "--timeout=0", "6" }, "kelvaro: invalid time limit '0" + badTime, 1 },
        { { "--timeout=0.000", "6" }, "kelvaro: invalid time limit '0.000" + badTime, 1 },
        { { "--timeout=.", "6" }, "kelvaro: invalid time limit '." + badTime, 1 },
        { { "--timeout=-1", "6" }, "kelvaro: invalid time limit '-1" + badTime, 1 },
        { { "--timeout=1e3", "6" }, "kelvaro: invalid time limit '1e3" + badTime, 1 },
        { { "--timeout=1.2.3", "6" }, "kelvaro: invalid time limit '1.2.3" + badTime, 1 },
        { { "--timeout=", "6" }, "kelvaro: invalid time limit '" + badTime, 1 },
        { { "--is-prime", "--timeout=x", "6" }, "kelvaro: invalid time limit 'x" + badTime, 2 },
        // The same option twice is one choice.
        { { "--totient", "--totient", "6" }, "", 0, "6: 2\n" },
        { { "--timeout=0.001", "--timeout=99999999999999999999.5", "6" }, "", 0, "6: 2*3\n" },
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.err, c.err) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.out, c.out) << c.args[0];
    }
}
