#include "entry/grouping.h"

#include "entry/number.h"
#include "runtime/conversions.h"

namespace kelvaro {

QString GroupDigits(const QString& text, const QLocale& locale)
{
    // The locale's own separator rather than "the opposite of the decimal
    // point": French writes U+202F, Swiss German U+2019, and those must be
    // removed before regrouping just like "." or ",".
    const QString separator = locale.groupSeparator();

    QString cleaned;
    cleaned.reserve(text.size());
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            cleaned += c;
    }

    if (cleaned.size() < MaxDigits) {
        qsizetype zeros = 0;
        while (zeros < cleaned.size() && cleaned.at(zeros) == u'0')
            ++zeros;
        return rt::GroupInThrees(cleaned.mid(zeros), separator);
    }
    // A leading zero typed in front of fifteen digits stays: the first digit is
    // taken as it is and the fifteen after it always show as five groups.
    return cleaned.left(1) + separator + rt::GroupInThrees(cleaned.mid(1), separator);
}

int FilterKey(int keyAscii)
{
    switch (keyAscii) {
    case 13:  // Enter: the caller runs ESEGUI; the box inserts nothing for it
    case 3:   // Ctrl+C
    case 22:  // Ctrl+V
    case 24:  // Ctrl+X
    case 8:   // Backspace
        return keyAscii;
    default:
        break;
    }
    if (keyAscii < '0' || keyAscii > '9')
        return 0;
    return keyAscii;
}

}  // namespace kelvaro
