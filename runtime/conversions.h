#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace rt {

// What went wrong when a text was read as a whole number. The window turns
// these into messages; the conversions never show anything themselves.
enum class NumberStatus {
    Ok,
    Empty,          // nothing but outer spaces
    InvalidNumber,  // a character that is neither a digit nor the locale's thousands separator
    TooManyDigits,  // more than 16 digits, leading zeros included
};

struct NumberResult {
    NumberStatus status = NumberStatus::Empty;
    std::uint64_t value = 0;
};

inline constexpr int MaxDigits = 16;

// Whole number written with digits, optionally the locale's thousands separator
// (grouped or not) and outer spaces; at most 16 digits. Anything else (sign,
// decimal point, letters, another locale's separator) is InvalidNumber. Blank -> Empty.
NumberResult TextToNumber(const QString& text, const QLocale& locale = QLocale());

// Plain digits, no grouping.
QString NumberToText(std::uint64_t value);

// The "###,###,###,###,###" pattern: digits grouped in threes by the locale's
// thousands separator, no leading zeros, zero -> empty text.
QString FormatGrouped(std::uint64_t value, const QLocale& locale = QLocale());

// Digits grouped in threes from the right, every character kept as it is
// (leading zeros included). FormatGrouped is this over the plain digits.
QString GroupInThrees(const QString& digits, const QString& separator);

// The text without the spaces, tabs and line breaks around it. Only ASCII
// white space: a locale's own separator may be a no-break space.
QString TrimOuterSpaces(const QString& text);

}  // namespace rt
