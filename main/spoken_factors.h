#pragma once

#include <QString>
#include <QStringList>

namespace kelvaro {

// The factor list as a screen reader should say it to an Italian listener:
// "2^3", "3^2", "5" become "2 alla terza, 3 al quadrato, 5". Squares and
// cubes take their usual names, higher powers "elevato alla" and the
// exponent ("2 elevato alla 16"), an exponent of 1 is left unsaid. An entry
// that is not a prime with an optional exponent is said as it is written.
QString SpokenFactor(const QString& entry);
// The entries joined by ", "; a run that found no prime factor (the number 1)
// says so.
QString SpokenFactors(const QStringList& entries);

}  // namespace kelvaro
