#include "factor/numberreader.h"

#include "factor/factorise.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kelvaro {

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

bool isSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

/* value * 10 + digit stays at most 2^64 - 1 exactly when
   value <= (2^64 - 1 - digit) / 10, checked before the step.  */
bool appendDigit(std::uint64_t& value, unsigned digit)
{
    if (value > (kMax - digit) / 10)
        return false;
    value = value * 10 + digit;
    return true;
}

enum class Verdict { Number, TooLarge, Malformed };

// '+' at most once and first, then one or more digits; the value if it fits.
Verdict judge(std::string_view token, std::uint64_t& value)
{
    value = 0;
    std::size_t i = 0;
    if (i < token.size() && token[i] == '+')
        ++i;
    if (i == token.size())
        return Verdict::Malformed;
    bool fits = true;
    for (; i < token.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(token[i]);
        if (!isDigit(c))
            return Verdict::Malformed;
        fits = fits && appendDigit(value, c - '0');
    }
    return fits ? Verdict::Number : Verdict::TooLarge;
}

std::string_view trimmed(std::string_view token)
{
    while (!token.empty() && isSpace(static_cast<unsigned char>(token.front())))
        token.remove_prefix(1);
    while (!token.empty() && isSpace(static_cast<unsigned char>(token.back())))
        token.remove_suffix(1);
    return token;
}

// Length of the well-formed UTF-8 sequence of two or more bytes starting at
// s[0], or 0 (RFC 3629: no overlong forms, no surrogates, nothing past
// U+10FFFF).
std::size_t utf8Sequence(std::string_view s)
{
    auto at = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    auto inRange = [&](std::size_t i, unsigned low, unsigned high) {
        return i < s.size() && at(i) >= low && at(i) <= high;
    };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (!inRange(1, low, high))
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!inRange(i, 0x80, 0xBF))
            return 0;
    return length;
}

void appendDecimal(std::string& out, std::uint64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

/* The messages are UTF-8 whatever the compiler takes the source's or the
   program's character set to be, hence the bytes spelt out:
     «TOKEN» non è un numero intero valido
     «TOKEN» è troppo grande: il massimo è 18446744073709551615
   with "…" closing a token cut short.  */
constexpr std::string_view kOpenQuote = "\xc2\xab";     // «
constexpr std::string_view kCloseQuote = "\xc2\xbb";    // »
constexpr std::string_view kEllipsis = "\xe2\x80\xa6";  // …
constexpr std::string_view kEGrave = "\xc3\xa8";        // è

std::string describe(std::string_view shown, bool truncated, bool tooLarge)
{
    std::string message(kOpenQuote);
    message += EscapeToken(shown);
    if (truncated)
        message += kEllipsis;
    message += kCloseQuote;
    if (tooLarge) {
        message += ' ';
        message += kEGrave;
        message += " troppo grande: il massimo ";
        message += kEGrave;
        message += ' ';
        appendDecimal(message, kMax);
    } else {
        message += " non ";
        message += kEGrave;
        message += " un numero intero valido";
    }
    return message;
}

void writeAll(std::FILE* file, std::string_view text)
{
    if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), file);
}

}  // namespace

std::optional<std::uint64_t> ParseNumberToken(std::string_view token)
{
    std::uint64_t value = 0;
    if (judge(trimmed(token), value) != Verdict::Number)
        return std::nullopt;
    return value;
}

std::string DescribeBadToken(std::string_view token)
{
    std::uint64_t value = 0;
    return describe(token, false, judge(trimmed(token), value) == Verdict::TooLarge);
}

std::string EscapeToken(std::string_view token)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(token.size());
    for (std::size_t i = 0; i < token.size();) {
        const unsigned char c = static_cast<unsigned char>(token[i]);
        if (c >= 0x80) {
            if (const std::size_t length = utf8Sequence(token.substr(i)); length != 0) {
                out.append(token.substr(i, length));
                i += length;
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
        if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void AppendFactorLine(std::string& out, std::uint64_t n)
{
    appendDecimal(out, n);
    out += ':';
    std::uint64_t primes[kMaxPrimeFactors];
    const std::size_t count = PrimeFactors(n, primes);
    char separator = ' ';
    for (std::size_t i = 0; i < count;) {
        std::size_t j = i + 1;
        while (j < count && primes[j] == primes[i])
            ++j;
        out += separator;
        separator = '*';
        appendDecimal(out, primes[i]);
        if (j - i > 1) {
            out += '^';
            appendDecimal(out, j - i);
        }
        i = j;
    }
    out += '\n';
}

std::string FactorLine(std::uint64_t n)
{
    std::string line;
    AppendFactorLine(line, n);
    line.pop_back();
    return line;
}

// --- NumberStream ------------------------------------------------------------

namespace {

// Lines are written out once this much has gathered.
constexpr std::size_t kPendingLimit = std::size_t(1) << 16;

}  // namespace

NumberStream::NumberStream(std::FILE* out, std::FILE* err, std::string_view programName)
    : m_out(out)
    , m_err(err)
    , m_programName(programName)
{
    m_pending.reserve(kPendingLimit + 128);
}

NumberStream::~NumberStream() { Flush(); }

/* The token is judged as it goes past, a byte at a time, so nothing of it
   needs keeping but its beginning for a message: the same rules as judge(),
   with the value built up and the first misfit remembered.  */
void NumberStream::Feed(const char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (isSpace(c)) {
            if (m_inToken)
                endToken();
            continue;
        }
        if (!m_inToken) {
            m_inToken = true;
            m_sawDigit = m_malformed = m_tooLarge = false;
            m_value = 0;
            m_length = 0;
            m_shown.clear();
        }
        if (m_length < kShownTokenBytes)
            m_shown += static_cast<char>(c);
        ++m_length;
        if (m_malformed)
            continue;
        if (isDigit(c)) {
            m_sawDigit = true;
            if (!m_tooLarge && !appendDigit(m_value, c - '0'))
                m_tooLarge = true;
        } else if (c != '+' || m_length != 1) {
            m_malformed = true;
        }
    }
}

void NumberStream::endToken()
{
    m_inToken = false;
    if (m_malformed || !m_sawDigit || m_tooLarge) {
        refuse();
        return;
    }
    AppendFactorLine(m_pending, m_value);
    if (m_pending.size() >= kPendingLimit)
        Flush();
}

void NumberStream::refuse()
{
    m_allValid = false;
    // What was answered before this token goes out before its message.
    Flush();
    std::fflush(m_out);
    std::string message = m_programName;
    message += ": ";
    message +=
        describe(m_shown, m_length > m_shown.size(), !m_malformed && m_sawDigit && m_tooLarge);
    message += '\n';
    writeAll(m_err, message);
    std::fflush(m_err);
}

void NumberStream::Finish()
{
    if (m_inToken)
        endToken();
    Flush();
}

void NumberStream::Flush()
{
    writeAll(m_out, m_pending);
    m_pending.clear();
}

bool FactorStream(std::FILE* in, std::FILE* out, std::FILE* err, std::string_view programName)
{
    NumberStream stream(out, err, programName);
    constexpr std::size_t kBlock = std::size_t(1) << 16;
    std::vector<char> block(kBlock);
    const int fd = fileno(in);
    bool readFailed = false;
    for (;;) {
        stream.Flush();
        std::fflush(out);
#if defined(_WIN32)
        const int got = _read(fd, block.data(), static_cast<unsigned>(kBlock));
#else
        const ssize_t got = read(fd, block.data(), kBlock);
#endif
        if (got < 0 && errno == EINTR)
            continue;
        readFailed = got < 0;
        if (got <= 0)
            break;
        stream.Feed(block.data(), static_cast<std::size_t>(got));
    }
    stream.Finish();
    std::fflush(out);
    if (readFailed) {
        std::string message(programName);
        message += ": lettura dell'ingresso non riuscita\n";
        writeAll(err, message);
    }
    return stream.AllValid() && !readFailed;
}

}  // namespace kelvaro
