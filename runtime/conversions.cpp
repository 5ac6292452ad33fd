#include "runtime/conversions.h"

namespace rt {

namespace {

bool isOuterSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

QString TrimOuterSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isOuterSpace(text.at(first)))
        ++first;
    while (last > first && isOuterSpace(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

QString NumberToText(std::uint64_t value) { return QString::number(value); }

QString GroupInThrees(const QString& digits, const QString& separator)
{
    QString out;
    out.reserve(digits.size() + (digits.size() / 3) * separator.size());
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

QString FormatGrouped(std::uint64_t value, const QLocale& locale)
{
    // Grouped by hand, not by QLocale::toString: that would follow the locale's
    // own grouping rules (Indian 2-2-3 groups, Spanish four-digit numbers left
    // ungrouped), while the pattern always groups in threes.
    if (value == 0)
        return {};
    return GroupInThrees(NumberToText(value), locale.groupSeparator());
}

}  // namespace rt
