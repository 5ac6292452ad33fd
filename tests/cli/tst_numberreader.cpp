#include "factor/factorise.h"
#include "factor/notation.h"
#include "factor/numberreader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>

// Every allocation of the test program goes through here, so a test can see
// the most memory held at once while the stream reads a large input.
namespace {
std::size_t g_held = 0;
std::size_t g_peak = 0;
}  // namespace

void* operator new(std::size_t size)
{
    void* block = std::malloc(size + 16);
    if (block == nullptr)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    g_held += size;
    if (g_held > g_peak)
        g_peak = g_held;
    return static_cast<char*>(block) + 16;
}

void operator delete(void* p) noexcept
{
    if (p == nullptr)
        return;
    void* block = static_cast<char*>(p) - 16;
    g_held -= *static_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace std::string_literals;
using kelvaro::ParseNumberToken;

constexpr std::uint64_t kMax64 = 18446744073709551615ull;

TEST(ParseNumberToken, AcceptsDigitsWithOptionalPlusAndSpaceAround)
{
    struct Case {
        std::string token;
        std::optional<std::uint64_t> value;
    };
    const Case cases[] = {
        { "360", 360 },
        { "+360", 360 },
        { "0360", 360 },
        { "+0360", 360 },
        { " 360 ", 360 },
        { "\t360\n", 360 },
        { "360\r", 360 },
        { "360\r\n", 360 },
        { "0", 0 },
        { "00", 0 },
        { "1", 1 },
        { "000000000000000000000000000018446744073709551615", kMax64 },
        { "18446744073709551615", kMax64 },
        { "18446744073709551614", kMax64 - 1 },
        { "18446744073709551616", std::nullopt },  // 2^64
        { "18446744073709551620", std::nullopt },  // last digit overflows past the bound
        { "99999999999999999999", std::nullopt },
        { "184467440737095516150", std::nullopt },
        { "-5", std::nullopt },
        { "-0", std::nullopt },
        { "12a4", std::nullopt },
        { "3.0", std::nullopt },
        { "1e3", std::nullopt },
        { "0x10", std::nullopt },
        { "", std::nullopt },
        { "   ", std::nullopt },
        { "\r", std::nullopt },
        { "12\0"
          "34"s,
          std::nullopt },
        { "\0"s, std::nullopt },
        { "++1", std::nullopt },
        { "+", std::nullopt },
        { "1+", std::nullopt },
        { "+ 1", std::nullopt },
        { "1 2", std::nullopt },
        { "٣", std::nullopt },  // an Arabic-Indic digit is not a decimal digit here
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseNumberToken(c.token), c.value) << kelvaro::EscapeToken(c.token);
}

TEST(DescribeBadToken, NamesTheWholeTokenInItalian)
{
    struct Case {
        std::string token;
        std::string message;
    };
    const Case cases[] = {
        { "12a4", "«12a4» non è un numero intero valido" },
        { "-5", "«-5» non è un numero intero valido" },
        { "", "«» non è un numero intero valido" },
        { "++1", "«++1» non è un numero intero valido" },
        { "12\0"
          "34"s,
          "«12\\x0034» non è un numero intero valido" },
        { "7\x01\x1f\x7f", "«7\\x01\\x1f\\x7f» non è un numero intero valido" },
        { "1\t2\v3\f4\r", "«1\\t2\\v3\\f4\\r» non è un numero intero valido" },
        { "a\\b", "«a\\\\b» non è un numero intero valido" },
        { "18446744073709551616",
          "«18446744073709551616» è troppo grande: il massimo è 18446744073709551615" },
        { "+018446744073709551616",
          "«+018446744073709551616» è troppo grande: il massimo è 18446744073709551615" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kelvaro::DescribeBadToken(c.token), c.message);
}

TEST(EscapeToken, KeepsWellFormedUtf8AndEscapesTheRest)
{
    struct Case {
        std::string token;
        std::string shown;
    };
    const Case cases[] = {
        { "però", "però" },
        { "€5", "€5" },
        { "😀", "😀" },
        { "\xc3", "\\xc3" },                    // a lead byte cut short
        { "\xc0\xaf", "\\xc0\\xaf" },           // overlong form of '/'
        { "\xed\xa0\x80", "\\xed\\xa0\\x80" },  // a surrogate
        { "\xff"
          "1",
          "\\xff1" },
        { "\x80", "\\x80" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kelvaro::EscapeToken(c.token), c.shown) << c.shown;
}

TEST(FactorLine, CanonicalNumberThenTheListOrNothing)
{
    struct Case {
        std::uint64_t n;
        std::string line;
    };
    const Case cases[] = {
        { 0, "0:" },
        { 1, "1:" },
        { 2, "2: 2" },
        { 360, "360: 2^3*3^2*5" },
        { 1024, "1024: 2^10" },
        { 9999999999999937ull, "9999999999999937: 9999999999999937" },
        { 9999999999999999ull, "9999999999999999: 3^2*11*17*73*101*137*5882353" },
        { kMax64, "18446744073709551615: 3*5*17*257*641*65537*6700417" },
        { 4294967291ull * 4294967279ull, "18446743979220271189: 4294967279*4294967291" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kelvaro::FactorLine(c.n), c.line);
}

TEST(FactorLine, AgreesWithTheWindowsFactorList)
{
    for (std::uint64_t n = 0; n < 20000; ++n)
        ASSERT_EQ(kelvaro::FactorLine(n),
                  std::to_string(n) + ":" +
                      (n < 2 ? "" : " " + kelvaro::ProductLine(kelvaro::Factorise(n))));
}

// --- NumberStream and FactorStream ---------------------------------------------

std::string contents(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        text.append(chunk, got);
    return text;
}

struct Streams {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ~Streams()
    {
        std::fclose(out);
        std::fclose(err);
    }
};

const std::string kMixedInput =
    "0360\n+360 \t 1 0\r\n12a4\n\n  18446744073709551616 97\v\f-5 + 2\x00"
    "3 18446744073709551615"s;
const std::string kMixedOut = "360: 2^3*3^2*5\n360: 2^3*3^2*5\n1:\n0:\n97: "
                              "97\n18446744073709551615: 3*5*17*257*641*65537*6700417\n";
const std::string kMixedErr =
    "prova: «12a4» non è un numero intero valido\n"
    "prova: «18446744073709551616» è troppo grande: il massimo è 18446744073709551615\n"
    "prova: «-5» non è un numero intero valido\n"
    "prova: «+» non è un numero intero valido\n"
    "prova: «2\\x003» non è un numero intero valido\n";

TEST(NumberStream, SameAnswersWhereverTheInputIsCut)
{
    for (std::size_t piece = 1; piece <= kMixedInput.size(); ++piece) {
        Streams s;
        kelvaro::NumberStream stream(s.out, s.err, "prova");
        for (std::size_t at = 0; at < kMixedInput.size(); at += piece)
            stream.Feed(kMixedInput.data() + at, std::min(piece, kMixedInput.size() - at));
        stream.Finish();
        EXPECT_FALSE(stream.AllValid());
        ASSERT_EQ(contents(s.out), kMixedOut) << "pieces of " << piece;
        ASSERT_EQ(contents(s.err), kMixedErr) << "pieces of " << piece;
    }
}

TEST(NumberStream, AllValidUntilATokenIsRefused)
{
    Streams s;
    kelvaro::NumberStream stream(s.out, s.err, "prova");
    stream.Feed("1 2 3\n", 6);
    EXPECT_TRUE(stream.AllValid());
    stream.Feed("4x", 2);
    EXPECT_TRUE(stream.AllValid());  // the token has not ended yet
    stream.Finish();
    EXPECT_FALSE(stream.AllValid());
    EXPECT_EQ(contents(s.out), "1:\n2: 2\n3: 3\n");
    EXPECT_EQ(contents(s.err), "prova: «4x» non è un numero intero valido\n");
}

TEST(NumberStream, EmptyAndBlankInputsAnswerNothing)
{
    for (const std::string& input : { ""s, "\n"s, " \t\r\n\v\f "s }) {
        Streams s;
        kelvaro::NumberStream stream(s.out, s.err, "prova");
        stream.Feed(input.data(), input.size());
        stream.Finish();
        EXPECT_TRUE(stream.AllValid());
        EXPECT_EQ(contents(s.out), "");
        EXPECT_EQ(contents(s.err), "");
    }
}

// Feeds `count` copies of `fill` in 1 MiB pieces, then `tail`, and returns
// the most memory held at once meanwhile, beyond what was held before.
std::size_t peakWhileFeeding(kelvaro::NumberStream& stream, char fill, std::size_t count,
                             std::string_view tail)
{
    const std::string piece(std::size_t(1) << 20, fill);
    const std::size_t before = g_held;
    g_peak = before;
    for (std::size_t fed = 0; fed < count; fed += piece.size())
        stream.Feed(piece.data(), std::min(piece.size(), count - fed));
    stream.Feed(tail.data(), tail.size());
    stream.Finish();
    return g_peak - before;
}

TEST(NumberStream, BoundedMemoryOn400MBOfBlankLines)
{
    Streams s;
    kelvaro::NumberStream stream(s.out, s.err, "prova");
    const std::size_t peak = peakWhileFeeding(stream, '\n', std::size_t(400) << 20, "\n42\n");
    EXPECT_LT(peak, std::size_t(1) << 16);
    EXPECT_EQ(contents(s.out), "42: 2*3*7\n");
    EXPECT_TRUE(stream.AllValid());
}

TEST(NumberStream, BoundedMemoryOnHugeTokens)
{
    {
        // A hundred million leading zeros are still the number 7.
        Streams s;
        kelvaro::NumberStream stream(s.out, s.err, "prova");
        EXPECT_LT(peakWhileFeeding(stream, '0', 100000000, "7"), std::size_t(1) << 16);
        EXPECT_EQ(contents(s.out), "7: 7\n");
        EXPECT_TRUE(stream.AllValid());
    }
    {
        // A huge bad token is named by its beginning.
        Streams s;
        kelvaro::NumberStream stream(s.out, s.err, "prova");
        EXPECT_LT(peakWhileFeeding(stream, '9', 50000000, "x"), std::size_t(1) << 16);
        EXPECT_EQ(contents(s.out), "");
        const std::string expected = "prova: «" +
            std::string(kelvaro::NumberStream::kShownTokenBytes, '9') +
            "…» non è un numero intero valido\n";
        EXPECT_EQ(contents(s.err), expected);
        EXPECT_FALSE(stream.AllValid());
    }
}

TEST(FactorStream, ReadsAFileToItsEndAndReportsRefusals)
{
    struct Case {
        std::string input, out, err;
        bool valid;
    };
    const Case cases[] = {
        { kMixedInput, kMixedOut, kMixedErr, false },
        { "0\r\n1\r\n360\r\n", "0:\n1:\n360: 2^3*3^2*5\n", "", true },
        { "", "", "", true },
        { "97", "97: 97\n", "", true },
    };
    for (const Case& c : cases) {
        Streams s;
        std::FILE* in = std::tmpfile();
        std::fwrite(c.input.data(), 1, c.input.size(), in);
        std::fflush(in);
        std::rewind(in);
        EXPECT_EQ(kelvaro::FactorStream(in, s.out, s.err, "prova"), c.valid);
        std::fclose(in);
        EXPECT_EQ(contents(s.out), c.out);
        EXPECT_EQ(contents(s.err), c.err);
    }
}

}  // namespace
