#include "cli/factor_lines.h"

#include "factor/factorise.h"
#include "factor/notation.h"

namespace kelvaro {

void FactorLines::Append(std::string& out, const Natural& n)
{
    n.AppendDecimal(out);
    out += ':';
    m_factors.clear();
    Factorise(n.LowWord(), [this](std::uint64_t p) { MultiplyIn(m_factors, p); });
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
