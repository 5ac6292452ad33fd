#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace rt {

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
