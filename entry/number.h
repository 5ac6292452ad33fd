#pragma once

// The number in the entry box: the program's rule for what counts as a
// whole number of at most sixteen digits, and what went wrong when a text
// is not one. The window turns the status into a message (entry/messages.h).

#include <QLocale>
#include <QString>

#include <cstdint>

namespace kelvaro {

// The most digits the entry box takes: below 10^16, so every quantity of the
// factorisation is exact.
inline constexpr int MaxDigits = 16;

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

// Whole number written with digits, optionally the locale's thousands separator
// (grouped or not) and outer spaces; at most 16 digits. Anything else (sign,
// decimal point, letters, another locale's separator) is InvalidNumber. Blank -> Empty.
NumberResult TextToNumber(const QString& text, const QLocale& locale = QLocale());

}  // namespace kelvaro
