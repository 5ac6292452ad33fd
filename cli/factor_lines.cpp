#include "cli/factor_lines.h"

#include "cli/small_factors.h"
#include "factor/factorise.h"
#include "factor/notation.h"

namespace kelvaro {

FactorLines::FactorLines(LineForm form)
    : m_form(form)
{
    m_factors.reserve(16);
}

FactorLines::~FactorLines() = default;

void FactorLines::Append(std::string& out, const Natural& n, std::string_view digits,
                         FactorProgress* progress)
{
    if (digits.empty())
        n.AppendDecimal(out);
    else
        out += digits;
    out += ':';

    if (!n.FitsWord()) {
        // The command line's progress never cancels (Ctrl+C ends the process
        // by its default action); one that did would throw here.
        m_factors = Factorise(n, progress).value();
        appendFactors(out);
        return;
    }

    const std::uint64_t value = n.LowWord();
    std::uint64_t primes[kMaxPrimeFactors];
    std::size_t count = 0;
    if (value < SmallFactorTable::kBound && !m_table && ++m_smallSeen >= kTableAfter)
        m_table = std::make_unique<SmallFactorTable>();
    if (value < SmallFactorTable::kBound && m_table)
        count = m_table->Factor(static_cast<std::uint32_t>(value), primes);
    else
        count = PrimeFactors(value, primes);

    // The primes come in nondecreasing order: equal ones are neighbours.
    m_factors.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (!m_factors.empty() && m_factors.back().prime.LowWord() == primes[i])
            ++m_factors.back().exponent;
        else
            m_factors.push_back(PrimePower { primes[i], 1 });
    }
    appendFactors(out);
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
    out += '\n';
}

std::string FactorLine(const Natural& n, LineForm form)
{
    std::string line;
    FactorLines(form).Append(line, n);
    line.pop_back();
    return line;
}

}  // namespace kelvaro
