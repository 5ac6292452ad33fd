#include "main/spoken_factors.h"

#include <QStringList>

namespace kelvaro {

QString SpokenPower(const PrimePower& power)
{
    const QString prime = QString::fromStdString(power.prime.ToDecimal());
    switch (power.exponent) {
    case 1:
        return prime;
    case 2:
        return prime + QStringLiteral(" al quadrato");
    case 3:
        return prime + QStringLiteral(" alla terza");
    default:
        return prime + QStringLiteral(" elevato alla ") + QString::number(power.exponent);
    }
}

QString SpokenFactors(const Factorisation& factors)
{
    if (factors.empty())
        return QStringLiteral("nessun fattore primo");
    QStringList spoken;
    spoken.reserve(static_cast<qsizetype>(factors.size()));
    for (const PrimePower& power : factors)
        spoken << SpokenPower(power);
    return spoken.join(QStringLiteral(", "));
}

QString SpokenResult(const Natural& number, const Factorisation& factors)
{
    return QString::fromStdString(number.ToDecimal()) + QStringLiteral(": ") +
        SpokenFactors(factors);
}

}  // namespace kelvaro
