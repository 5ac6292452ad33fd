// libFuzzer target over the entry box's grouping and the check a pasted text
// goes through. The first byte picks the locale; in the rest, "_" stands for
// that locale's thousands separator so that multi-byte separators are reached.

#include "entry/grouping.h"
#include "entry/number.h"
#include "runtime/conversions.h"

#include <QLocale>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool ok, const char* what, const QString& input, const QString& output)
{
    if (ok)
        return;
    std::fprintf(stderr, "%s\n  input:  \"%s\"\n  output: \"%s\"\n", what,
                 input.toUtf8().constData(), output.toUtf8().constData());
    std::abort();
}

QString asciiDigits(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out += c;
    }
    return out;
}

bool onlyDigitsAndSeparator(const QString& text, const QString& separator)
{
    QString rest = text;
    if (!separator.isEmpty())
        rest.remove(separator);
    return asciiDigits(rest) == rest;
}

// Groups between separators: the first one to three digits long, every other exactly three;
// from sixteen digits on, a single leading digit comes before that pattern.
bool wellGrouped(const QString& text, const QString& separator, bool longBranch)
{
    if (text.isEmpty())
        return true;
    QStringList groups = text.split(separator);
    if (longBranch) {
        if (groups.size() < 2 || groups.first().size() != 1)
            return false;
        groups.removeFirst();
    }
    if (groups.first().isEmpty() || groups.first().size() > 3)
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups.at(i).size() != 3)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const QLocale locales[] = {
        QLocale(QStringLiteral("it_IT")), QLocale(QStringLiteral("en_US")),
        QLocale(QStringLiteral("fr_FR")), QLocale(QStringLiteral("de_CH")),
        QLocale(QStringLiteral("sv_SE")), QLocale(QStringLiteral("ar_EG")),
    };
    const QLocale& locale = locales[data[0] % (sizeof locales / sizeof locales[0])];
    const QString separator = locale.groupSeparator();
    QString input = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                      static_cast<qsizetype>(size - 1));
    input.replace(u'_', separator);

    const QString grouped = kelvaro::GroupDigits(input, locale);
    const QString inDigits = asciiDigits(input);
    const bool longBranch = inDigits.size() >= kelvaro::MaxDigits;

    require(onlyDigitsAndSeparator(grouped, separator),
            "output holds something besides digits and the separator", input, grouped);
    require(kelvaro::GroupDigits(grouped, locale) == grouped, "regrouping the output changed it",
            input, grouped);
    require(wellGrouped(grouped, separator, longBranch), "output is not grouped in threes", input,
            grouped);

    QString expectedDigits = inDigits;
    if (!longBranch) {
        while (expectedDigits.startsWith(u'0'))
            expectedDigits.remove(0, 1);
    }
    require(asciiDigits(grouped) == expectedDigits,
            "digits read back differ from the digits put in", input, grouped);

    // The paste check: what it takes must come out of the box as the same number.
    const kelvaro::NumberResult pasted = kelvaro::TextToNumber(input, locale);
    switch (pasted.status) {
    case kelvaro::NumberStatus::Ok: {
        require(inDigits.size() <= kelvaro::MaxDigits, "accepted more than 16 digits", input,
                grouped);
        require(grouped.size() <= 21, "accepted text does not fit the box", input, grouped);
        const kelvaro::NumberResult back = kelvaro::TextToNumber(grouped, locale);
        if (grouped.isEmpty())
            require(pasted.value == 0, "a non-zero number grouped to nothing", input, grouped);
        else
            require(back.status == kelvaro::NumberStatus::Ok && back.value == pasted.value,
                    "grouped text reads back as another number", input, grouped);
        if (!longBranch)
            require(grouped == rt::FormatGrouped(pasted.value, locale),
                    "short number not formatted by the pattern", input, grouped);
        break;
    }
    case kelvaro::NumberStatus::Empty:
        require(grouped.isEmpty(), "blank text grouped to something", input, grouped);
        break;
    case kelvaro::NumberStatus::TooManyDigits:
        require(inDigits.size() > kelvaro::MaxDigits, "refused for length with 16 digits or fewer",
                input, grouped);
        require(onlyDigitsAndSeparator(rt::TrimOuterSpaces(input), separator),
                "refused for length but holds other characters", input, grouped);
        break;
    case kelvaro::NumberStatus::InvalidNumber:
        require(!onlyDigitsAndSeparator(rt::TrimOuterSpaces(input), separator) ||
                    inDigits.isEmpty(),
                "refused a text of digits and separators", input, grouped);
        break;
    }
    return 0;
}
