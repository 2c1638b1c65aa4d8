#include "Orvane/ui/Colors.h"

#include <QPainter>
#include <algorithm>

namespace orvane::ui {

QColor withOpacity(const QColor& color, double opacity) {
    QColor copy = color;
    copy.setAlphaF(static_cast<float>(opacity));
    return copy;
}

QString cssColor(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'g', 3));
}

QPainterPath roundedPath(const QRectF& rect, double radius) {
    const double r = radius < 0 ? rect.height() / 2
                                : std::min(radius, std::min(rect.width(), rect.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    return path;
}

void paintRoundedBox(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
                     std::optional<QColor> border) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(roundedPath(rect, radius));
    if (border) {
        // Inside the edge: the stroke's centre sits half a point in.
        const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(*border, 1.0));
        painter.drawPath(roundedPath(inner, radius < 0 ? radius : std::max(0.0, radius - 0.5)));
    }
    painter.restore();
}

}  // namespace orvane::ui
