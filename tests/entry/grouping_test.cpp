#include "entry/grouping.h"
#include "entry/messages.h"
#include "entry/number.h"
#include "runtime/conversions.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

#include <cstdint>
#include <ostream>

namespace {

const QString NarrowNbsp = QString(QChar(0x202F));  // fr_FR
const QString RightQuote = QString(QChar(0x2019));  // de_CH

// Test texts are written with "'" standing for the locale's separator, so one
// table serves every locale.
QString sep(const char* pattern, const QString& separator)
{
    return QString::fromUtf8(pattern).replace(u'\'', separator);
}

struct LocaleCase {
    const char* name;
    QString separator;
    QString decimalPoint;
};

std::ostream& operator<<(std::ostream& os, const LocaleCase& c) { return os << c.name; }

const LocaleCase Locales[] = {
    { "it_IT", ".", "," },
    { "en_US", ",", "." },
    { "fr_FR", NarrowNbsp, "," },
    { "de_CH", RightQuote, "." },
};

class PerLocale : public ::testing::TestWithParam<LocaleCase> {
protected:
    QLocale locale() const { return QLocale(QString::fromLatin1(GetParam().name)); }
    QString s(const char* pattern) const { return sep(pattern, GetParam().separator); }
};

TEST_P(PerLocale, QtGivesTheExpectedSeparators)
{
    // The rest of the table rests on these; a Qt upgrade that changes them must show here.
    EXPECT_EQ(locale().groupSeparator(), GetParam().separator);
    EXPECT_EQ(locale().decimalPoint(), GetParam().decimalPoint);
}

TEST_P(PerLocale, GroupDigits)
{
    struct Row {
        const char* in;
        const char* out;
    };
    const Row rows[] = {
        { "", "" },
        { "0", "" },
        { "000", "" },
        { "7", "7" },
        { "123", "123" },
        { "1234", "1'234" },
        { "1'234", "1'234" },
        { "12'34", "1'234" },  // Backspace on a digit leaves uneven groups
        { "1234'", "1'234" },
        { "'234", "234" },  // Delete on the first digit
        { "0123", "123" },  // a zero in front of a short number disappears
        { "100000", "100'000" },
        { "  1'234 ", "1'234" },
        { "123456789012345", "123'456'789'012'345" },
        { "1234567890123456", "1'234'567'890'123'456" },
        { "0123456789012345", "0'123'456'789'012'345" },  // long branch keeps the first character
        { "1000000000000000", "1'000'000'000'000'000" },
        { "9'000'000'000'000'001", "9'000'000'000'000'001" },
        { "1'23'4'567'890'123'456", "1'234'567'890'123'456" },
        { "12345678901234567", "1'2'345'678'901'234'567" },  // more than 16: every digit kept
    };
    for (const Row& row : rows)
        EXPECT_EQ(kelvaro::GroupDigits(s(row.in), locale()), s(row.out)) << "input " << row.in;
}

TEST_P(PerLocale, GroupDigitsResultRegroupsToItself)
{
    for (const char* in : { "1234", "0123456789012345", "98765", "1234567890123456" }) {
        const QString once = kelvaro::GroupDigits(s(in), locale());
        EXPECT_EQ(kelvaro::GroupDigits(once, locale()), once) << in;
    }
}

TEST_P(PerLocale, FormatGrouped)
{
    struct Row {
        std::uint64_t value;
        const char* out;
    };
    const Row rows[] = {
        { 0, "" },
        { 5, "5" },
        { 999, "999" },
        { 1000, "1'000" },
        { 1234, "1'234" },  // es_ES-style "no group for four digits" does not apply
        { 12345678, "12'345'678" },
        { 9999999999999999ULL, "9'999'999'999'999'999" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(rt::FormatGrouped(row.value, locale()), s(row.out)) << row.value;
}

TEST_P(PerLocale, TextToNumber)
{
    using kelvaro::NumberStatus;
    struct Row {
        const char* in;
        NumberStatus status;
        std::uint64_t value;
    };
    const Row rows[] = {
        { "", NumberStatus::Empty, 0 },
        { "   ", NumberStatus::Empty, 0 },
        { "360", NumberStatus::Ok, 360 },
        { " 360 ", NumberStatus::Ok, 360 },
        { "1'234'567", NumberStatus::Ok, 1234567 },
        { "1234567", NumberStatus::Ok, 1234567 },
        { "0", NumberStatus::Ok, 0 },
        { "9'999'999'999'999'999", NumberStatus::Ok, 9999999999999999ULL },
        { "0123456789012345", NumberStatus::Ok, 123456789012345ULL },
        { "12345678901234567", NumberStatus::TooManyDigits, 0 },
        { "00000000000000001", NumberStatus::TooManyDigits, 0 },  // leading zeros are digits too
        { "'", NumberStatus::InvalidNumber, 0 },
        { "-5", NumberStatus::InvalidNumber, 0 },
        { "+5", NumberStatus::InvalidNumber, 0 },
        { "12a", NumberStatus::InvalidNumber, 0 },
        { "1 2", NumberStatus::InvalidNumber, 0 },  // inner space is not a separator here
        { "1e5", NumberStatus::InvalidNumber, 0 },
        { "\xd9\xa1", NumberStatus::InvalidNumber, 0 },  // Arabic-Indic one
        { "123456789012345678x", NumberStatus::InvalidNumber, 0 },
    };
    for (const Row& row : rows) {
        const kelvaro::NumberResult r = kelvaro::TextToNumber(s(row.in), locale());
        EXPECT_EQ(r.status, row.status) << "input " << row.in;
        if (row.status == NumberStatus::Ok) {
            EXPECT_EQ(r.value, row.value) << "input " << row.in;
        }
    }
}

TEST_P(PerLocale, TextToNumberRefusesTheDecimalPoint)
{
    const QString text = QStringLiteral("1") + GetParam().decimalPoint + QStringLiteral("5");
    EXPECT_EQ(kelvaro::TextToNumber(text, locale()).status, kelvaro::NumberStatus::InvalidNumber);
}

TEST_P(PerLocale, TextToNumberRefusesOtherLocalesSeparators)
{
    for (const LocaleCase& other : Locales) {
        if (other.separator == GetParam().separator)
            continue;
        const QString text = sep("1'234", other.separator);
        EXPECT_EQ(kelvaro::TextToNumber(text, locale()).status,
                  kelvaro::NumberStatus::InvalidNumber)
            << other.name << " separator in " << GetParam().name;
    }
}

TEST_P(PerLocale, FormatGroupedReadsBack)
{
    for (std::uint64_t v :
         { 1ULL, 1000ULL, 360ULL, 123456789ULL, 9007199254740993ULL, 9999999999999999ULL }) {
        const kelvaro::NumberResult r =
            kelvaro::TextToNumber(rt::FormatGrouped(v, locale()), locale());
        EXPECT_EQ(r.status, kelvaro::NumberStatus::Ok);
        EXPECT_EQ(r.value, v);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, PerLocale, ::testing::ValuesIn(Locales),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(NumberToText, PlainDigits)
{
    EXPECT_EQ(rt::NumberToText(0), "0");
    EXPECT_EQ(rt::NumberToText(1234567), "1234567");
    EXPECT_EQ(rt::NumberToText(18446744073709551615ULL), "18446744073709551615");
}

TEST(FilterKey, KeystrokeTable)
{
    struct Row {
        int in;
        int out;
    };
    const Row rows[] = {
        { 13, 13 },   { 3, 3 },      { 22, 22 },
        { 24, 24 },   { 8, 8 },                     // Enter and the editing keys pass
        { '0', '0' }, { '5', '5' },  { '9', '9' },  // digits pass
        { 0, 0 },     { 1, 0 },      { 26, 0 },
        { 27, 0 },    { 9, 0 },  // Ctrl+A, Ctrl+Z, Escape, Tab
        { ' ', 0 },   { '+', 0 },    { '-', 0 },
        { '.', 0 },   { ',', 0 },    { '/', 0 },  // just below '0'
        { ':', 0 },   { 'a', 0 },    { 'Z', 0 },
        { 127, 0 },   { 0x2019, 0 }, { 0x202F, 0 },
    };
    for (const Row& row : rows)
        EXPECT_EQ(kelvaro::FilterKey(row.in), row.out) << "code " << row.in;
}

TEST(MessageFor, ResultCodes)
{
    EXPECT_EQ(kelvaro::MessageFor(kelvaro::NumberStatus::InvalidNumber), "Numero non valido");
    EXPECT_EQ(kelvaro::MessageFor(kelvaro::NumberStatus::TooManyDigits),
              "Numero non valido: al massimo 16 cifre");
    EXPECT_EQ(kelvaro::MessageFor(kelvaro::NumberStatus::Ok), "");
    EXPECT_EQ(kelvaro::MessageFor(kelvaro::NumberStatus::Empty), "");
}

}  // namespace
