#pragma once

// How a factorisation is written: the list entries "2^3", "3^2", "5"; the
// product line "2^3*3^2*5" the clipboard and the command line show; the
// exponent form "2^3 3^2 5"; and the expanded form "2 2 2 3 3 5".  The power
// sign is written here and nowhere else.

#include "factor/factorisation.h"

#include <string>
#include <vector>

namespace kelvaro {

// "p" for an exponent of 1, else "p^k".
void AppendPower(std::string& out, const Natural& prime, std::uint32_t exponent);
std::string PowerText(const Natural& prime, std::uint32_t exponent);

// One entry per distinct prime, as the window's list shows them.
std::vector<std::string> PowerEntries(const Factorisation& f);

// The entries joined by separator: '*' for the product line, ' ' for the
// exponent form.  Nothing for an empty factorisation.
void AppendPowers(std::string& out, const Factorisation& f, char separator);
std::string ProductLine(const Factorisation& f);

// Every prime as often as it divides, joined by single spaces.
void AppendExpanded(std::string& out, const Factorisation& f);

}  // namespace kelvaro
