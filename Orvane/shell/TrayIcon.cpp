#include "Orvane/shell/TrayIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace orvane::shell {

namespace {

// Trays are light on some desktops and dark on others, and there is no template tinting to
// follow the theme: a light glyph inside a dark outline reads on both.
void strokeEarAndWaveform(QPainter& painter, const QColor& colour, double width) {
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // The ear: an outer curve closing into the lobe, and the inner fold.
    QPainterPath ear;
    ear.moveTo(6, 13);
    ear.cubicTo(6, 5, 19, 4, 19, 13);
    ear.cubicTo(19, 18, 14, 19, 14, 23);
    ear.cubicTo(14, 27, 8, 28, 7, 24);
    painter.drawPath(ear);
    QPainterPath fold;
    fold.moveTo(10, 13);
    fold.cubicTo(10, 9, 15, 9, 15, 13);
    painter.drawPath(fold);
    // The waveform: three bars of different heights.
    painter.drawLine(QPointF(23, 12), QPointF(23, 20));
    painter.drawLine(QPointF(27, 8), QPointF(27, 24));
    painter.drawLine(QPointF(31, 13), QPointF(31, 19));
}

QPixmap drawEarAndWaveform(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    // The outline reaches past the glyph's right bar: the drawing moves in by as much.
    painter.translate(-1.5, 0);
    strokeEarAndWaveform(painter, QColor(24, 24, 30, 230), 4.6);
    strokeEarAndWaveform(painter, QColor(236, 236, 240), 2.6);
    return pixmap;
}

}  // namespace

QString trayIconSymbolName() {
    return QStringLiteral("ear.and.waveform");
}

QIcon trayIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        icon.addPixmap(drawEarAndWaveform(size));
    }
    return icon;
}

}  // namespace orvane::shell
