#pragma once

// Reading whole numbers as text, and writing their factorisations, the way
// the command line and the benchmark harness both do it.
//
// A number is a token of decimal digits with an optional leading '+';
// leading zeros and white space around it are accepted, and it must lie in
// 0 .. 2^64 - 1.  It is echoed in canonical form: "0360" and "+360" both give
// the line "360: 2^3*3^2*5"; 0 and 1 give "0:" and "1:".

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace kelvaro {

// The value of a token, or nothing when it is not a number in range.
std::optional<std::uint64_t> ParseNumberToken(std::string_view token);

// Why a token was refused, in Italian, naming the whole token with its
// control bytes escaped; the caller puts the program name in front.
//   «12a4» non è un numero intero valido
//   «18446744073709551616» è troppo grande: il massimo è 18446744073709551615
std::string DescribeBadToken(std::string_view token);

// The token as the messages show it: printable text as it is, a backslash as
// "\\", tab, line feed, carriage return, vertical tab and form feed as "\t",
// "\n", "\r", "\v", "\f", any other control byte (NUL included), DEL and any
// byte outside well-formed UTF-8 as "\xHH".
std::string EscapeToken(std::string_view token);

// "360: 2^3*3^2*5", "97: 97", "1:" (no line end).
std::string FactorLine(std::uint64_t n);

// Appends FactorLine(n) and a line end to out.
void AppendFactorLine(std::string& out, std::uint64_t n);

// Splits a stream of bytes into tokens at any white space (space, tab, line
// feed, carriage return, vertical tab, form feed) and answers each one: the
// factor line on out, or the program name, ": " and the reason on err.  The
// bytes may arrive in pieces of any size, a token split across them; memory
// stays bounded whatever the input (a refused token of more than
// kShownTokenBytes bytes is named by its beginning followed by "…").
class NumberStream {
public:
    static constexpr std::size_t kShownTokenBytes = 4096;

    NumberStream(std::FILE* out, std::FILE* err, std::string_view programName);
    NumberStream(const NumberStream&) = delete;
    NumberStream& operator=(const NumberStream&) = delete;
    ~NumberStream();

    void Feed(const char* data, std::size_t size);
    // Ends the last token and writes out everything still held.
    void Finish();
    // Writes out the lines held so far.
    void Flush();

    // True while no token has been refused.
    bool AllValid() const { return m_allValid; }

private:
    void endToken();
    void refuse();

    std::FILE* m_out;
    std::FILE* m_err;
    std::string m_programName;
    std::string m_pending;  // factor lines not yet written

    // The token being read.
    bool m_inToken = false;
    bool m_sawDigit = false;
    bool m_malformed = false;
    bool m_tooLarge = false;
    std::uint64_t m_value = 0;
    std::size_t m_length = 0;
    std::string m_shown;  // its first kShownTokenBytes bytes, for a message

    bool m_allValid = true;
};

// Reads in until end of file through a NumberStream onto out and err, in
// blocks; out is flushed before each read that may wait, so lines typed at
// a terminal are answered at once.  Reads the file's descriptor directly:
// nothing may have been read from in through stdio before.  True when every
// token was a number and the input could be read to its end.
bool FactorStream(std::FILE* in, std::FILE* out, std::FILE* err, std::string_view programName);

}  // namespace kelvaro
