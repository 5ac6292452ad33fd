#pragma once

#include <QLocale>
#include <QString>

namespace kelvaro {

// The entry box's text regrouped in thousands with the locale's own thousands
// separator. Outer spaces and separators are dropped first, and so is anything
// else that is not a digit (the box refuses such text before it gets here), so
// the result holds only digits and the separator. Fewer than 16 digits: the
// number they spell, without leading zeros (zero gives the empty text). From 16
// digits on: the first digit as it is, a separator, and every remaining digit
// grouped in threes, leading zeros kept, so sixteen digits always make 21
// characters. Regrouping a result gives it back unchanged.
QString GroupDigits(const QString& text, const QLocale& locale = QLocale());

// The entry box's keystroke table: Enter (13), Ctrl+C (3), Ctrl+V (22),
// Ctrl+X (24), Backspace (8) and the digits pass; every other code becomes 0.
int FilterKey(int keyAscii);

}  // namespace kelvaro
