#pragma once

// The line the command line writes for a number: the number in canonical
// form, ':', and its factorisation in one of three forms.

#include "factor/factorisation.h"
#include "factor/natural.h"

#include <string>

namespace kelvaro {

enum class LineForm {
    Product,    // "360: 2^3*3^2*5", the line MEMORIZZA copies
    Exponents,  // "360: 2^3 3^2 5", GNU factor's --exponents
    Expanded,   // "360: 2 2 2 3 3 5", GNU factor's own line
};

// Writes lines one after another; the factorisation's storage is kept from
// one number to the next, so a long run of numbers allocates nothing.
class FactorLines {
public:
    explicit FactorLines(LineForm form)
        : m_form(form)
    {
        m_factors.reserve(16);
    }

    // Appends the line and its line end.  0 and 1 have no factors: "0:",
    // "1:".  n must be WithinEngineRange().
    void Append(std::string& out, const Natural& n);

private:
    LineForm m_form;
    Factorisation m_factors;
};

// The line without its line end, for one number.
std::string FactorLine(const Natural& n, LineForm form);

}  // namespace kelvaro
