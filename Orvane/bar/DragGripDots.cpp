/*
 * Paints a small grid of round dots, centred in a fixed-size widget that lets mouse events pass
 * through.
 */
#include "Orvane/bar/DragGripDots.h"

#include <QPainter>

#include "Orvane/bar/BarPalette.h"

namespace orvane::bar {

namespace {
constexpr double kDot = 2.2;
constexpr double kSpacing = 2.5;
}  // namespace

DragGripDots::DragGripDots(QWidget* parent) : QWidget(parent) {
    setFixedSize(10, 14);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DragGripDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(BarPalette::shared().gripDot);
    // Two dots and one gap are 6.9 wide, three dots and two gaps 11.6 high. In the 10 × 14 frame
    // that leaves margins of 1.55 at the sides and 1.2 above and below.
    const double gridWidth = 2 * kDot + kSpacing;
    const double gridHeight = 3 * kDot + 2 * kSpacing;
    const double left = (width() - gridWidth) / 2;
    const double top = (height() - gridHeight) / 2;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            // Neighbouring dots start 2.2 + 2.5 = 4.7 apart.
            painter.drawEllipse(QRectF(left + column * (kDot + kSpacing),
                                       top + row * (kDot + kSpacing), kDot, kDot));
        }
    }
}

}  // namespace orvane::bar
