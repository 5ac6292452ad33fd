#pragma once

#include <QFont>
#include <QString>

namespace rt {

// The layouts name the fonts of the original platform: "MS Sans Serif",
// "Arial", "Garamond" and the symbol font "Wingdings". Where a machine lacks
// them, they are mapped once to the closest fonts it has (Liberation Sans,
// EB Garamond, Wine's Wingdings-compatible font), so the layout code keeps the
// names and still gets designed type instead of a generic fallback. Safe to
// call more than once; needs a QGuiApplication.
void InstallFontSubstitutions();

// A font as the layouts give it: family, size in points (fractional, as
// 8.25 or 11.25) and weight.
QFont Font(const QString& family, double pointSize, bool bold = false);

// True when `family` resolves to a symbol font that has a pictogram for
// `symbol`, or, with no character given, for every printable ASCII letter
// and sign, as the real Wingdings does. Wine's Wingdings-compatible font
// holds only part of that set (no "C", for one), so a window that finds no
// glyph for its character draws the pictogram itself.
bool HasSymbolFont(const QString& family, QChar symbol = QChar());

}  // namespace rt
