#pragma once

#include "factor/factorisation.h"
#include "factor/natural.h"

#include <QString>

namespace kelvaro {

// A factorisation as a screen reader should say it to an Italian listener:
// 2^3 * 3^2 * 5 becomes "2 alla terza, 3 al quadrato, 5". Squares and cubes
// take their usual names, higher powers "elevato alla" and the exponent
// ("2 elevato alla 16"), an exponent of 1 is left unsaid.
QString SpokenPower(const PrimePower& power);
// The powers joined by ", "; a number with no prime factor (1) says so.
QString SpokenFactors(const Factorisation& factors);
// The number in digits, as the list writes numbers, ": " and its factors in
// words: "360: 2 alla terza, 3 al quadrato, 5".
QString SpokenResult(const Natural& number, const Factorisation& factors);

}  // namespace kelvaro
