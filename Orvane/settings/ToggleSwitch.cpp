/*
 * Draws a checkable button as a sliding switch: QAbstractButton supplies the state, the input
 * handling and the signals, and this class adds the size and the painting.
 */
#include "Orvane/settings/ToggleSwitch.h"

#include <QPainter>
#include <QPainterPath>

#include "Orvane/settings/SettingsStyle.h"

namespace orvane::settings {

namespace {
constexpr int kWidth = 38;
constexpr int kHeight = 22;
constexpr double kKnobInset = 2.0;
}  // namespace

ToggleSwitch::ToggleSwitch(QColor tint, QWidget* parent) : QAbstractButton(parent), tint_(tint) {
    // Without this, isChecked() stays false and setChecked() does nothing.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

QSize ToggleSwitch::sizeHint() const {
    return {kWidth, kHeight};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-wide focus outline, which is centred on this edge, inside
    // the widget.
    const QRectF track(0.5, 0.5, width() - 1.0, height() - 1.0);
    QColor trackColor = isChecked() ? tint_ : palette::white(0.16);
    if (!isEnabled()) {
        // Halves the alpha the colour already has: the off track goes from 0.16 to 0.08.
        trackColor = palette::withOpacity(trackColor, trackColor.alphaF() * 0.5);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    if (hasFocus()) {
        painter.setPen(QPen(palette::withOpacity(tint_, 0.6), 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    }
    // At 38 x 22 the track is 37 x 21 and the knob 21 - 4 = 17 wide. It starts at x = 2.5 when off
    // and at 37.5 - 2 - 17 = 18.5 when on.
    const double knob = track.height() - 2 * kKnobInset;
    const double x = isChecked() ? track.right() - kKnobInset - knob : track.left() + kKnobInset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::white));
    painter.drawEllipse(QRectF(x, track.top() + kKnobInset, knob, knob));
}

}  // namespace orvane::settings
