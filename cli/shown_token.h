#pragma once

// A token as a message shows it: cut to kShownTokenBytes, and with nothing
// in it that could hide, reorder or forge text on a terminal.

#include <string>
#include <string_view>

namespace kelvaro {

// Backslash as "\\"; tab, line feed, carriage return, vertical tab and form
// feed as "\t", "\n", "\r", "\v", "\f"; any other byte below 0x20, DEL, and
// a byte outside well-formed UTF-8 as "\xHH".  In a UTF-8 locale (utf8 true)
// well-formed sequences are kept, except the characters of Unicode's
// categories Cc, Cf, Zl and Zp (C1 controls, U+00AD, U+200B..U+200F,
// U+202A..U+202E, U+2028, U+2029, U+FEFF, ...), written "\uXXXX" or
// "\UXXXXXXXX"; elsewhere every byte from 0x80 up is "\xHH", so the text is
// plain ASCII.  Longer than kShownTokenBytes bytes, or cut already, the
// token is cut there (on a character boundary) and ellipsis follows it.
std::string ShownToken(std::string_view token, bool cut, bool utf8, std::string_view ellipsis);

// Whether the code point belongs to Cc, Cf, Zl or Zp.
bool IsHiddenCodePoint(char32_t c);

}  // namespace kelvaro
