#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cmath>

namespace rt {

// Layout sizes are written in twips (1/1440 inch). At 96 dpi, 15 twips make
// one pixel; every conversion in the program goes through these helpers so
// the factor lives in one place.
inline constexpr int TwipsPerPixel = 15;

constexpr int px(double twips)
{
    return static_cast<int>(twips >= 0 ? twips / TwipsPerPixel + 0.5 : twips / TwipsPerPixel - 0.5);
}
constexpr double twips(int pixels) { return static_cast<double>(pixels) * TwipsPerPixel; }

inline QRect rectTw(int left, int top, int width, int height)
{
    return { px(left), px(top), px(width), px(height) };
}
inline QSize sizeTw(int width, int height) { return { px(width), px(height) }; }
inline QPointF pointTw(const QPointF& pixels)
{
    return { pixels.x() * TwipsPerPixel, pixels.y() * TwipsPerPixel };
}

}  // namespace rt
