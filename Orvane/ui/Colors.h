#pragma once
// Colour and shape helpers shared by every window: sRGB colours from 0...1 components, and the
// rounded boxes and capsules the views draw. GUI thread only (they paint with QPainter).

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;

namespace orvane::ui {

// An sRGB colour from components in 0...1.
inline QColor rgb(double r, double g, double b, double opacity = 1.0) {
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                            static_cast<float>(opacity));
}

inline QColor white(double opacity = 1.0) {
    return rgb(1, 1, 1, opacity);
}

// The same colour at another opacity.
QColor withOpacity(const QColor& color, double opacity);

// "rgba(r, g, b, a)" for style sheets.
QString cssColor(const QColor& color);

// Pass as the radius for a capsule: half the rectangle's height.
inline constexpr double kCapsule = -1.0;

// A rounded rectangle; kCapsule gives radius height/2.
QPainterPath roundedPath(const QRectF& rect, double radius);

// Fills `rect` rounded by `radius` and, when given, draws a 1-point border inside its edge.
void paintRoundedBox(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
                     std::optional<QColor> border = std::nullopt);

}  // namespace orvane::ui
