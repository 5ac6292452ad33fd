#include "entry/number.h"

#include "runtime/conversions.h"

namespace kelvaro {

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

NumberResult TextToNumber(const QString& text, const QLocale& locale)
{
    const QString trimmed = rt::TrimOuterSpaces(text);
    if (trimmed.isEmpty())
        return { NumberStatus::Empty, 0 };

    QString digits = trimmed;
    const QString separator = locale.groupSeparator();
    if (!separator.isEmpty())
        digits.remove(separator);
    if (digits.isEmpty())
        return { NumberStatus::InvalidNumber, 0 };
    for (QChar c : digits) {
        if (!isAsciiDigit(c))
            return { NumberStatus::InvalidNumber, 0 };
    }
    if (digits.size() > MaxDigits)
        return { NumberStatus::TooManyDigits, 0 };

    // Sixteen decimal digits stay below 10^16 < 2^64: no overflow check needed.
    std::uint64_t value = 0;
    for (QChar c : digits)
        value = value * 10 + static_cast<std::uint64_t>(c.unicode() - u'0');
    return { NumberStatus::Ok, value };
}

}  // namespace kelvaro
