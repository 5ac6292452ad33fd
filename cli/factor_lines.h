#pragma once

// The line the command line writes for a number: the number in canonical
// form, ':', and its factorisation in one of three forms, or one JSON object;
// or, in place of the factors, one value read from the factorisation (the
// divisors, their count or sum, the totient) or the answer of the primality
// test.

#include "factor/factorisation.h"
#include "factor/factorise.h"
#include "factor/natural.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro {

enum class LineForm {
    Product,    // "360: 2^3*3^2*5", the line MEMORIZZA copies
    Exponents,  // "360: 2^3 3^2 5", GNU factor's --exponents
    Expanded,   // "360: 2 2 2 3 3 5", GNU factor's own line
    Json,       // {"number":"360","factors":[{"prime":"2","exponent":3,"proven":true},...]}
};

enum class LineValue { Factors, Divisors, DivisorCount, DivisorSum, Totient, Primality };

// What became of a number; all but Written and the primality answers wrote
// nothing, and the caller says why.
enum class LineResult {
    Written,
    Unfinished,       // stopped by the progress: a partial line, or none for a value
    ZeroRefused,      // a divisor value of 0
    TooManyDivisors,  // more than kMaxListedDivisors: DivisorCount() tells how many
    Prime,
    ProbablePrime,
    NotPrime,
};

class FactorProgress;
class SmallFactorTable;

// Writes lines one after another; the factorisation's storage is kept from
// one number to the next, so a long run of numbers allocates nothing, and a
// long run of small numbers is factorised from a table (factor/small_factor_table.h)
// that all of them in the process share.
class FactorLines {
public:
    // jsonKey names the value in the JSON form; unused for the factors.
    explicit FactorLines(LineForm form, LineValue value = LineValue::Factors,
                         const char* jsonKey = nullptr);
    ~FactorLines();
    FactorLines(const FactorLines&) = delete;
    FactorLines& operator=(const FactorLines&) = delete;

    // Appends the line and its line end.  0 and 1 have no factors: "0:",
    // "1:".  n must be WithinEngineRange(); digits, when not empty, are its
    // canonical decimal digits, which the line then copies.  progress, when
    // given, hears how a long search past 2^64 goes and may stop it: the
    // line then gives the primes found and the parts left whole, last, in
    // parentheses: "N: 2^3*(1234...)".
    LineResult Append(std::string& out, const Natural& n, std::string_view digits = {},
                      FactorProgress* progress = nullptr);

    // The count behind the last TooManyDivisors.
    const Natural& DivisorCount() const { return m_divisorCount; }

    // With certificates, each line is followed by one line for each
    // distinct prime factor past 2^64 (a prime --is-prime says): the prime, a
    // space and its certificate in PARI/GP's form; in JSON, a "certificate"
    // beside the prime.
    void SetCertificates(bool on) { m_certificates = on; }
    // How many threads the engine may use on a number past 2^64.
    void SetThreads(unsigned threads) { m_threads = threads; }
    // The primes of the last line that are not proven (past 1000 digits).
    const std::vector<Natural>& Unproven() const { return m_unproven; }

    // How many numbers below the table's bound come before it is used (and
    // grown to cover them).
    static constexpr std::size_t kTableAfter = 20000;
    // The longest list of divisors written.
    static constexpr std::uint64_t kMaxListedDivisors = 1000000;

private:
    void factorise(const Natural& n, FactorProgress* progress);
    std::size_t wordPrimes(std::uint64_t value, std::uint64_t (&primes)[kMaxPrimeFactors]);
    void factoriseWord(std::uint64_t value);
    void appendFactors(std::string& out) const;
    void appendJsonFactors(std::string& out) const;
    void appendCertificateLines(std::string& out) const;
    LineResult appendValue(std::string& out);

    LineForm m_form;
    LineValue m_value;
    const char* m_jsonKey;
    Factorisation m_factors;
    std::vector<Natural> m_unfactored;
    Natural m_divisorCount;
    bool m_certificates = false;
    unsigned m_threads = 1;
    std::vector<Natural> m_unproven;
    std::size_t m_smallSeen = 0;
    // The process's one table (shared by the threads of --parallel) and
    // the bound it covered when last looked at.
    SmallFactorTable* m_table = nullptr;
    std::uint32_t m_tableCovers = 0;
};

// The line without its line end, for one number.
std::string FactorLine(const Natural& n, LineForm form);

}  // namespace kelvaro
