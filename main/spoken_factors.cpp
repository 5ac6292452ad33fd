#include "main/spoken_factors.h"

#include <QRegularExpression>

namespace kelvaro {

QString SpokenFactor(const QString& entry)
{
    static const QRegularExpression power(QStringLiteral("^(\\d+)\\^(\\d+)$"));
    const QRegularExpressionMatch m = power.match(entry);
    if (!m.hasMatch())
        return entry;
    const QString prime = m.captured(1);
    const QString exponent = m.captured(2);
    bool ok = false;
    const qulonglong k = exponent.toULongLong(&ok);
    if (!ok)
        return entry;
    switch (k) {
    case 1:
        return prime;
    case 2:
        return prime + QStringLiteral(" al quadrato");
    case 3:
        return prime + QStringLiteral(" alla terza");
    default:
        return prime + QStringLiteral(" elevato alla ") + exponent;
    }
}

QString SpokenFactors(const QStringList& entries)
{
    if (entries.isEmpty())
        return QStringLiteral("nessun fattore primo");
    QStringList spoken;
    spoken.reserve(entries.size());
    for (const QString& entry : entries)
        spoken << SpokenFactor(entry);
    return spoken.join(QStringLiteral(", "));
}

}  // namespace kelvaro
