#pragma once

// The layouts fix some colours (dark red and navy labels, light grey and pale
// yellow surfaces) and leave the rest to the system, on the understanding that
// the system draws dark text on a light surface. A dark desktop palette breaks
// that: navy on charcoal, light system text on a fixed light grey. A window
// whose layout fixes colours therefore keeps a light palette whenever the
// desktop's is dark; under a light desktop palette it is left untouched.

#include <QColor>
#include <QList>
#include <QPalette>

class QPainter;
class QRect;
class QWidget;

namespace rt {

// Relative luminance of an sRGB colour, 0 (black) to 1 (white), as the
// contrast guidelines for text define it.
double RelativeLuminance(const QColor& colour);
// (L1 + 0.05) / (L2 + 0.05), the lighter colour's luminance over the darker's:
// 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor& a, const QColor& b);

// True when the palette draws light text on its window surface, or a surface
// too dark for the layouts' dark red and navy (a mid grey already is).
bool IsDarkPalette(const QPalette& palette);

// The light palette the layouts' colours were chosen for: black text on a
// light grey surface, white fields, a blue selection.
QPalette LightFormPalette();

// A focus indicator must stand out 3:1 from what lies on either side of it.
inline constexpr double FocusIndicatorContrast = 3.0;

// The colour of a focus indicator drawn between the colours `around`: the
// palette's text colour, made to be read on the field and the surface, when
// it stands out enough from every one of them (a margin that also covers the
// shading a style adds); else the highlight or the first of its darker then
// lighter shades that does; failing all, black or white, whichever stands out
// more from the closest of them.
QColor FocusIndicatorColour(const QPalette& palette, const QList<QColor>& around);

// The indicator the controls draw over the style's own: a solid line two
// pixels wide along the inside of `rect`.
void DrawFocusIndicator(QPainter& painter, const QRect& rect, const QColor& colour);

// Gives `window` the light palette while the application's palette is dark,
// and hands it back to the application's palette when that turns light: call
// it as the window is built, before it is shown.
void KeepLightPalette(QWidget* window);

}  // namespace rt
