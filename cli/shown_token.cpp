#include "cli/shown_token.h"

#include "cli/numberreader.h"

#include <cstdint>
#include <iterator>

namespace kelvaro {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Cc, Cf (Unicode 15), Zl and Zp, in increasing order.
constexpr Range kHidden[] = {
    { 0x0000, 0x001F },   { 0x007F, 0x009F },   { 0x00AD, 0x00AD },   { 0x0600, 0x0605 },
    { 0x061C, 0x061C },   { 0x06DD, 0x06DD },   { 0x070F, 0x070F },   { 0x0890, 0x0891 },
    { 0x08E2, 0x08E2 },   { 0x180E, 0x180E },   { 0x200B, 0x200F },   { 0x2028, 0x202E },
    { 0x2060, 0x2064 },   { 0x2066, 0x206F },   { 0xFEFF, 0xFEFF },   { 0xFFF9, 0xFFFB },
    { 0x110BD, 0x110BD }, { 0x110CD, 0x110CD }, { 0x13430, 0x1343F }, { 0x1BCA0, 0x1BCA3 },
    { 0x1D173, 0x1D17A }, { 0xE0001, 0xE0001 }, { 0xE0020, 0xE007F },
};

constexpr char kHex[] = "0123456789abcdef";

// The code point of the well-formed UTF-8 sequence of two or more bytes at
// the start of s and its length, or length 0 (RFC 3629: no overlong forms,
// no surrogates, nothing past U+10FFFF).
struct Decoded {
    char32_t code = 0;
    std::size_t length = 0;
};

Decoded decodeUtf8(std::string_view s)
{
    auto at = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // allowed range of the second byte
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return {};
    }
    if (s.size() < length || at(1) < low || at(1) > high)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF)
            return {};
        code = (code << 6) | (at(i) & 0x3F);
    }
    return { code, length };
}

void appendHexByte(std::string& out, unsigned char c)
{
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

void appendCodePoint(std::string& out, char32_t c)
{
    const int digits = c > 0xFFFF ? 8 : 4;
    out += digits == 8 ? "\\U" : "\\u";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kHex[(c >> shift) & 15];
}

// Where a token longer than the bound is cut: at the bound, or past it to
// the end of a UTF-8 sequence that straddles it.
std::size_t cutPoint(std::string_view token, bool utf8)
{
    std::size_t end = kShownTokenBytes;
    if (!utf8)
        return end;
    for (std::size_t back = 1; back <= 3 && back <= end; ++back) {
        const Decoded d = decodeUtf8(token.substr(end - back));
        if (d.length > back)
            return std::min(token.size(), end - back + d.length);
        if (d.length != 0)
            break;
    }
    return end;
}

}  // namespace

bool IsHiddenCodePoint(char32_t c)
{
    for (const Range& r : kHidden) {
        if (c < r.first)
            return false;
        if (c <= r.last)
            return true;
    }
    return false;
}

std::string ShownToken(std::string_view token, bool cut, bool utf8, std::string_view ellipsis)
{
    if (token.size() > kShownTokenBytes) {
        token = token.substr(0, cutPoint(token, utf8));
        cut = true;
    }
    std::string out;
    out.reserve(token.size() + ellipsis.size());
    for (std::size_t i = 0; i < token.size();) {
        const unsigned char c = static_cast<unsigned char>(token[i]);
        if (c >= 0x80 && utf8) {
            if (const Decoded d = decodeUtf8(token.substr(i)); d.length != 0) {
                if (IsHiddenCodePoint(d.code))
                    appendCodePoint(out, d.code);
                else
                    out.append(token.substr(i, d.length));
                i += d.length;
                continue;
            }
        }
        ++i;
        switch (c) {
        case '\\':
            out += "\\\\";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\v':
            out += "\\v";
            continue;
        case '\f':
            out += "\\f";
            continue;
        default:
            break;
        }
        if (c < 0x20 || c >= 0x7F)
            appendHexByte(out, c);
        else
            out += static_cast<char>(c);
    }
    if (cut)
        out += ellipsis;
    return out;
}

}  // namespace kelvaro
