/*
 * Measures colours by relative luminance and contrast ratio, and uses those measures in three
 * places: to judge a desktop palette too dark for the layouts' fixed colours, to build the light
 * replacement, and to pick and draw a focus outline that stands out from its surroundings.
 * KeepLightPalette attaches a keeper object to a window. The keeper applies that judgement at once
 * and again on each application palette change.
 */
#include "runtime/palette.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// Undoes the sRGB transfer curve for one channel in 0..1: a straight line near black, a 2.4 power
// above 0.04045.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
        0.0722 * linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkPalette(const QPalette& palette)
{
    // Dark red RGB(128, 0, 0), the lightest colour the layouts write straight
    // on a window's surface, stands out 4.5:1 only from surfaces this light.
    constexpr double DarkestSurface = 0.3815;
    const double surface = RelativeLuminance(palette.color(QPalette::Active, QPalette::Window));
    // The second test catches a surface light enough whose text is lighter still, which is light
    // text on it.
    return surface < DarkestSurface ||
        RelativeLuminance(palette.color(QPalette::Active, QPalette::WindowText)) > surface;
}

QPalette LightFormPalette()
{
    const QColor surface(240, 240, 240);
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    //               windowText, button, light, dark, mid, text, brightText, base, window
    QPalette p(black, surface, white, QColor(160, 160, 160), QColor(160, 160, 160), black, white,
               white, surface);
    p.setColor(QPalette::Midlight, QColor(227, 227, 227));
    p.setColor(QPalette::Shadow, QColor(105, 105, 105));
    p.setColor(QPalette::AlternateBase, QColor(246, 246, 246));
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    p.setColor(QPalette::ToolTipText, black);
    p.setColor(QPalette::PlaceholderText, QColor(109, 109, 109));
    p.setColor(QPalette::Highlight, QColor(0, 120, 215));
    p.setColor(QPalette::HighlightedText, white);
    p.setColor(QPalette::Link, QColor(0, 0, 255));
    p.setColor(QPalette::LinkVisited, QColor(128, 0, 128));
    const QColor greyed(120, 120, 120);
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, greyed);
    p.setColor(QPalette::Disabled, QPalette::Base, surface);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(200, 200, 200));
    return p;
}

QColor FocusIndicatorColour(const QPalette& palette, const QList<QColor>& around)
{
    const auto weakest = [&around](const QColor& c) {
        // 21 is the highest ratio there is, so with an empty `around` the first shade, the text
        // colour, is chosen.
        double least = 21.0;
        for (const QColor& other : around)
            least = std::min(least, ContrastRatio(c, other));
        return least;
    };
    const QColor highlight = palette.color(QPalette::Highlight);
    QList<QColor> shades { palette.color(QPalette::Text), highlight };
    for (int factor : { 150, 200, 300, 400 })
        shades << highlight.darker(factor);
    for (int factor : { 150, 200 })
        shades << highlight.lighter(factor);
    for (const QColor& c : shades)
        if (weakest(c) >= FocusIndicatorContrast)
            return c;
    // When every shade falls short, whichever of black and white has the higher weakest contrast
    // wins, black on a tie.
    return weakest(QColor(Qt::black)) >= weakest(QColor(Qt::white)) ? QColor(Qt::black)
                                                                    : QColor(Qt::white);
}

void DrawFocusIndicator(QPainter& painter, const QRect& rect, const QColor& colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1));
    // A 1-pixel pen draws one pixel past the rect's width and height, so a 100×20 rect becomes
    // 99×19 to stay inside; the second line sits one pixel further in, making two.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.drawRect(rect.adjusted(1, 1, -2, -2));
    painter.restore();
}

namespace {

// Decides again whenever the desktop's palette changes under an open window:
// light form palette under a dark desktop, the desktop's own under a light one.
class LightPaletteKeeper : public QObject {
public:
    explicit LightPaletteKeeper(QWidget* window)
        : QObject(window)
    {
        window->installEventFilter(this);
        apply(window);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only palette changes on the owning window act; returning false lets the window still
        // handle the event.
        if (event->type() == QEvent::ApplicationPaletteChange && watched == parent())
            apply(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void apply(QWidget* window)
    {
        if (IsDarkPalette(QApplication::palette()))
            window->setPalette(LightFormPalette());
        else if (window->testAttribute(Qt::WA_SetPalette))
            window->setPalette(QPalette());  // follows the desktop again
    }
};

}  // namespace

void KeepLightPalette(QWidget* window)
{
    if (window)
        new LightPaletteKeeper(window);
}

}  // namespace rt
