#include "cli/numberreader.h"
#include "cli/shown_token.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace std::string_literals;

TEST(ShownToken, EscapesWhatCouldHideOrForgeText)
{
    struct Case {
        std::string token;
        std::string utf8;   // shown in a UTF-8 locale
        std::string ascii;  // shown elsewhere
    };
    const Case cases[] = {
        { "12a4", "12a4", "12a4" },
        { "a\\b", "a\\\\b", "a\\\\b" },
        { "1\t2\n3\r4\v5\f", "1\\t2\\n3\\r4\\v5\\f", "1\\t2\\n3\\r4\\v5\\f" },
        { "7\x01\x1b[31m\x7f", "7\\x01\\x1b[31m\\x7f", "7\\x01\\x1b[31m\\x7f" },
        { "12\0"
          "34"s,
          "12\\x0034", "12\\x0034" },
        { "però", "però", "per\\xc3\\xb2" },
        { "€5", "€5", "\\xe2\\x82\\xac5" },
        { "😀", "😀", "\\xf0\\x9f\\x98\\x80" },
        // C1 control, soft hyphen, zero width space, right-to-left override,
        // line and paragraph separators, byte order mark, a tag character.
        { "a\xc2\x85z", "a\\u0085z", "a\\xc2\\x85z" },
        { "1\xc2\xad"
          "2",
          "1\\u00ad2", "1\\xc2\\xad2" },
        { "1\xe2\x80\x8b"
          "2",
          "1\\u200b2", "1\\xe2\\x80\\x8b2" },
        { "x\xe2\x80\xaey", "x\\u202ey", "x\\xe2\\x80\\xaey" },
        { "\xe2\x80\xa8\xe2\x80\xa9", "\\u2028\\u2029", "\\xe2\\x80\\xa8\\xe2\\x80\\xa9" },
        { "\xef\xbb\xbf"
          "5",
          "\\ufeff5", "\\xef\\xbb\\xbf5" },
        { "\xf3\xa0\x80\x81", "\\U000e0001", "\\xf3\\xa0\\x80\\x81" },
        // Not well-formed UTF-8: a lead byte cut short, an overlong '/', a
        // surrogate, a byte that never appears.
        { "\xc3", "\\xc3", "\\xc3" },
        { "\xc0\xaf", "\\xc0\\xaf", "\\xc0\\xaf" },
        { "\xed\xa0\x80", "\\xed\\xa0\\x80", "\\xed\\xa0\\x80" },
        { "\xff"
          "1",
          "\\xff1", "\\xff1" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kelvaro::ShownToken(c.token, false, true, "..."), c.utf8) << c.utf8;
        const std::string ascii = kelvaro::ShownToken(c.token, false, false, "...");
        EXPECT_EQ(ascii, c.ascii) << c.ascii;
        for (const char ch : ascii)
            ASSERT_TRUE(ch >= 0x20 && ch < 0x7f) << c.ascii;
    }
}

TEST(ShownToken, HiddenCategoriesAtTheirEdges)
{
    struct Case {
        char32_t code;
        bool hidden;
    };
    const Case cases[] = {
        { 0x1F, true },    { 0x20, false },   { 0x7E, false },   { 0x7F, true },
        { 0x9F, true },    { 0xA0, false },   { 0xAD, true },    { 0x061C, true },
        { 0x200A, false }, { 0x200B, true },  { 0x200F, true },  { 0x2010, false },
        { 0x2027, false }, { 0x2028, true },  { 0x202E, true },  { 0x202F, false },
        { 0x2065, false }, { 0x2066, true },  { 0xFEFF, true },  { 0xFFFC, false },
        { 0x1D173, true }, { 0xE0001, true }, { 0xE007F, true }, { 0xE0080, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kelvaro::IsHiddenCodePoint(c.code), c.hidden)
            << std::hex << static_cast<std::uint32_t>(c.code);
}

TEST(ShownToken, CutAtTheSameBoundOnACharacterBoundary)
{
    const std::size_t bound = kelvaro::kShownTokenBytes;
    struct Case {
        const char* name;
        std::string token;
        bool cut;
        std::string utf8;
    };
    const std::string digits(bound, '9');
    const Case cases[] = {
        { "at the bound", digits, false, digits },
        { "one past", digits + "9", false, digits + "..." },
        { "said cut by the stream", "123", true, "123..." },
        // "è" straddles the bound: it is kept whole.
        { "a character across the bound", std::string(bound - 1, '1') + "\xc3\xa8" + "x", false,
          std::string(bound - 1, '1') + "\xc3\xa8..." },
        // A hidden character across the bound is escaped whole too.
        { "a hidden character across the bound", std::string(bound - 2, '1') + "\xe2\x80\xae" + "x",
          false, std::string(bound - 2, '1') + "\\u202e..." },
    };
    for (const Case& c : cases)
        EXPECT_EQ(kelvaro::ShownToken(c.token, c.cut, true, "..."), c.utf8) << c.name;
    // Outside UTF-8 the cut is at the bound itself.
    EXPECT_EQ(kelvaro::ShownToken(std::string(bound - 1, '1') + "\xc3\xa8", false, false, "..."),
              std::string(bound - 1, '1') + "\\xc3...");
}

}  // namespace
