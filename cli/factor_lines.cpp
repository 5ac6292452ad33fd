#include "cli/factor_lines.h"

#include "factor/divisors.h"
#include "factor/factorise.h"
#include "factor/notation.h"
#include "factor/prime_proof.h"
#include "factor/small_factor_table.h"
#include "factor/threads.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#if !defined(KELVARO_NO_THREADS)
#include <mutex>
#endif

namespace kelvaro {

namespace {

void appendJsonNumber(std::string& out, const Natural& n)
{
    out += '"';
    n.AppendDecimal(out);
    out += '"';
}

// The parts a stopped search left whole, each in parentheses.
void appendUnfactored(std::string& out, const std::vector<Natural>& parts, bool afterPrimes,
                      char separator)
{
    for (const Natural& part : parts) {
        out += afterPrimes ? separator : ' ';
        afterPrimes = true;
        out += '(';
        part.AppendDecimal(out);
        out += ')';
    }
}

// Writes value's digits at at; returns their end (at most 20 further on).
char* wordDigits(char* at, std::uint64_t value)
{
    char digits[20];
    const std::size_t length =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    std::memcpy(at, digits, length);
    return at + length;
}

/* The line of a word, made in one buffer and appended at once: much of a
   long run of small numbers is spent writing lines.  digits, when not
   empty, are value's (at most 20).  The same bytes as appendFactors().  */
void appendWordLine(std::string& out, LineForm form, std::uint64_t value, std::string_view digits,
                    const std::uint64_t* primes, std::size_t count)
{
    // The number and ':', then for each of at most 64 primes a separator,
    // up to 20 digits, and '^' and an exponent's two digits, then '\n'.
    char buf[22 + kMaxPrimeFactors * 24];
    char* at = buf;
    if (digits.empty()) {
        at = wordDigits(at, value);
    } else {
        std::memcpy(at, digits.data(), std::min<std::size_t>(digits.size(), 20));
        at += std::min<std::size_t>(digits.size(), 20);
    }
    *at++ = ':';
    const char separator = form == LineForm::Product ? '*' : ' ';
    count = std::min(count, kMaxPrimeFactors);
    for (std::size_t i = 0; i < count;) {
        std::size_t next = i + 1;
        if (form != LineForm::Expanded)
            while (next < count && primes[next] == primes[i])
                ++next;
        *at++ = i == 0 ? ' ' : separator;
        at = wordDigits(at, primes[i]);
        if (next - i > 1) {
            *at++ = '^';
            at = wordDigits(at, next - i);
        }
        i = next;
    }
    *at++ = '\n';
    out.append(buf, at);
}

/* The one table of the process, grown under a lock to cover value; what it
   covers then.  */
std::uint32_t growTable(SmallFactorTable*& table, std::uint32_t value)
{
    static SmallFactorTable shared;
#if !defined(KELVARO_NO_THREADS)
    static std::mutex growing;
    const std::lock_guard lock(growing);
#endif
    table = &shared;
    shared.Grow(value);
    return shared.Covered();
}

const char* primalityText(LineResult answer)
{
    switch (answer) {
    case LineResult::Prime:
        return "prime";
    case LineResult::ProbablePrime:
        return "probable prime";
    default:
        return "not prime";
    }
}

}  // namespace

FactorLines::FactorLines(LineForm form, LineValue value, const char* jsonKey)
    : m_form(form)
    , m_value(value)
    , m_jsonKey(jsonKey != nullptr ? jsonKey : "value")
{
    m_factors.reserve(16);
}

FactorLines::~FactorLines() = default;

// Inlined into the short way of Append: a call per number costs long runs
// of small numbers a few per cent.
#if defined(__GNUC__)
[[gnu::always_inline]]
#endif
inline std::size_t
FactorLines::wordPrimes(std::uint64_t value, std::uint64_t (&primes)[kMaxPrimeFactors])
{
    if (value < m_tableCovers)
        return m_table->Factor(static_cast<std::uint32_t>(value), primes);
    if (value < SmallFactorTable::kBound && ++m_smallSeen >= kTableAfter) {
        m_tableCovers = growTable(m_table, static_cast<std::uint32_t>(value));
        return m_table->Factor(static_cast<std::uint32_t>(value), primes);
    }
    return PrimeFactors(value, primes);
}

void FactorLines::factoriseWord(std::uint64_t value)
{
    std::uint64_t primes[kMaxPrimeFactors];
    const std::size_t count = wordPrimes(value, primes);
    m_factors.clear();
    m_unfactored.clear();
    MultiplyIn(m_factors, primes, count);
}

void FactorLines::factorise(const Natural& n, FactorProgress* progress)
{
    if (n.FitsWord()) {
        factoriseWord(n.LowWord());
        return;
    }
    FactorResult result = Factorise(n, progress, m_threads);
    m_factors = std::move(result.primes);
    m_unfactored = std::move(result.unfactored);
    for (const PrimePower& pp : m_factors)
        if (!pp.proven)
            m_unproven.push_back(pp.prime);
}

LineResult FactorLines::Append(std::string& out, const Natural& n, std::string_view digits,
                               FactorProgress* progress)
{
    // The long runs of small numbers come this way: kept as short as it was
    // before the other lines joined.
    m_unproven.clear();
    const bool plainLine = m_value == LineValue::Factors && m_form != LineForm::Json;
    if (plainLine && n.FitsWord()) {
        std::uint64_t primes[kMaxPrimeFactors];
        const std::size_t count = wordPrimes(n.LowWord(), primes);
        appendWordLine(out, m_form, n.LowWord(), digits, primes, count);
        return LineResult::Written;
    }

    const std::size_t start = out.size();
    if (m_form == LineForm::Json)
        out += "{\"number\":\"";
    if (digits.empty())
        n.AppendDecimal(out);
    else
        out += digits;
    out += m_form == LineForm::Json ? "\"" : ":";

    if (m_value == LineValue::Primality) {
        const Primality p =
            n.FitsWord() && n.LowWord() < 2 ? Primality::Composite : TestPrimality(n);
        const LineResult answer = p == Primality::Prime ? LineResult::Prime
            : p == Primality::ProbablePrime             ? LineResult::ProbablePrime
                                                        : LineResult::NotPrime;
        if (answer == LineResult::ProbablePrime)
            m_unproven.push_back(n);
        const std::string certificate =
            m_certificates && answer == LineResult::Prime && !n.FitsWord() ? PrimeCertificateText(n)
                                                                           : std::string();
        if (m_form == LineForm::Json) {
            out += std::string(",\"") + m_jsonKey + "\":\"" + primalityText(answer) + "\"";
            if (!certificate.empty())
                out += ",\"certificate\":\"" + certificate + "\"";
            out += "}\n";
        } else {
            out += std::string(" ") + primalityText(answer) + "\n";
            if (!certificate.empty()) {
                n.AppendDecimal(out);
                out += ' ' + certificate + '\n';
            }
        }
        return answer;
    }
    if (m_value != LineValue::Factors && n.IsZero()) {
        out.resize(start);
        return LineResult::ZeroRefused;
    }

    factorise(n, progress);
    if (!m_unfactored.empty() && m_value != LineValue::Factors) {
        out.resize(start);
        return LineResult::Unfinished;
    }
    if (m_value != LineValue::Factors) {
        const LineResult result = appendValue(out);
        if (result != LineResult::Written)
            out.resize(start);
        return result;
    }
    if (m_form == LineForm::Json) {
        appendJsonFactors(out);
    } else {
        appendFactors(out);
        if (m_certificates)
            appendCertificateLines(out);
    }
    return m_unfactored.empty() ? LineResult::Written : LineResult::Unfinished;
}

void FactorLines::appendCertificateLines(std::string& out) const
{
    for (const PrimePower& pp : m_factors) {
        if (pp.prime.FitsWord() || !pp.proven)
            continue;
        pp.prime.AppendDecimal(out);
        out += ' ' + PrimeCertificateText(pp.prime) + '\n';
    }
}

void FactorLines::appendFactors(std::string& out) const
{
    if (!m_factors.empty()) {
        out += ' ';
        if (m_form == LineForm::Expanded)
            AppendExpanded(out, m_factors);
        else
            AppendPowers(out, m_factors, m_form == LineForm::Product ? '*' : ' ');
    }
    if (!m_unfactored.empty())
        appendUnfactored(out, m_unfactored, !m_factors.empty(),
                         m_form == LineForm::Product ? '*' : ' ');
    out += '\n';
}

void FactorLines::appendJsonFactors(std::string& out) const
{
    out += ",\"factors\":[";
    char exponent[16];
    for (std::size_t i = 0; i < m_factors.size(); ++i) {
        const PrimePower& pp = m_factors[i];
        out += i == 0 ? "{\"prime\":" : ",{\"prime\":";
        appendJsonNumber(out, pp.prime);
        out += ",\"exponent\":";
        out.append(exponent, std::to_chars(exponent, exponent + sizeof exponent, pp.exponent).ptr);
        out += pp.proven ? ",\"proven\":true" : ",\"proven\":false";
        if (m_certificates && pp.proven && !pp.prime.FitsWord())
            out += ",\"certificate\":\"" + PrimeCertificateText(pp.prime) + "\"";
        out += '}';
    }
    out += ']';
    if (!m_unfactored.empty()) {
        out += ",\"unfactored\":[";
        for (std::size_t i = 0; i < m_unfactored.size(); ++i) {
            if (i > 0)
                out += ',';
            appendJsonNumber(out, m_unfactored[i]);
        }
        out += ']';
    }
    out += "}\n";
}

LineResult FactorLines::appendValue(std::string& out)
{
    const bool json = m_form == LineForm::Json;
    if (json)
        out += std::string(",\"") + m_jsonKey + "\":";
    else
        out += ' ';
    switch (m_value) {
    case LineValue::Divisors: {
        m_divisorCount = kelvaro::DivisorCount(m_factors);
        if (Natural(kMaxListedDivisors) < m_divisorCount)
            return LineResult::TooManyDivisors;
        const std::vector<Natural> divisors = Divisors(m_factors);
        if (json)
            out += '[';
        for (std::size_t i = 0; i < divisors.size(); ++i) {
            if (i > 0)
                out += json ? ',' : ' ';
            if (json)
                appendJsonNumber(out, divisors[i]);
            else
                divisors[i].AppendDecimal(out);
        }
        if (json)
            out += ']';
        break;
    }
    case LineValue::DivisorCount:
    case LineValue::DivisorSum:
    case LineValue::Totient: {
        const Natural value = m_value == LineValue::DivisorCount ? kelvaro::DivisorCount(m_factors)
            : m_value == LineValue::DivisorSum                   ? DivisorSum(m_factors)
                                                                 : Totient(m_factors);
        if (json)
            appendJsonNumber(out, value);
        else
            value.AppendDecimal(out);
        break;
    }
    case LineValue::Factors:
    case LineValue::Primality:
        break;
    }
    out += json ? "}\n" : "\n";
    return LineResult::Written;
}

std::string FactorLine(const Natural& n, LineForm form)
{
    std::string line;
    FactorLines(form).Append(line, n);
    line.pop_back();
    return line;
}

}  // namespace kelvaro
