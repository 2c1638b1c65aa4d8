/*
 * Draws a fixed-size capsule whose label and colours follow two flags. A setter that changes a
 * flag asks for both a new layout and a repaint; sizeHint and paintEvent then read the same text
 * and font, so the measured width and the drawn label agree.
 */
#include "Orvane/bar/StatusPill.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "Orvane/bar/BarModel.h"
#include "Orvane/bar/BarPalette.h"
#include "Orvane/ui/Colors.h"
#include "Orvane/ui/Font.h"

namespace orvane::bar {

namespace {
constexpr double kDot = 7;
constexpr double kSpacing = 6;
constexpr double kPadding = 10;
constexpr double kHeight = 28;

QFont pillFont() {
    return ui::uiFont(11.5, QFont::DemiBold);
}
}  // namespace

StatusPill::StatusPill(QWidget* parent) : QWidget(parent) {
    // Makes presses land on the widget beneath, which in the toolbar is the drag grip.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusPill::setRunning(bool running) {
    if (running != running_) {
        running_ = running;
        // The label's width depends on the flags, so the parent layout has to ask sizeHint again;
        // a repaint alone would keep the old width.
        updateGeometry();
        update();
    }
}

void StatusPill::setStarting(bool starting) {
    if (starting != starting_) {
        starting_ = starting;
        updateGeometry();
        update();
    }
}

QString StatusPill::text() const {
    return QString::fromStdString(statusPillText(running_, starting_));
}

QSize StatusPill::sizeHint() const {
    const double textWidth = QFontMetricsF(pillFont()).horizontalAdvance(text());
    // Rounded up so the last letter is not cut: 20 + 7 + 6 plus a text of 30.4 makes 63.4, so 64
    // pixels.
    return QSize(static_cast<int>(std::ceil(2 * kPadding + kDot + kSpacing + textWidth)),
                 static_cast<int>(kHeight));
}

void StatusPill::paintEvent(QPaintEvent*) {
    const BarPalette& palette = BarPalette::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the capsule when the layout gives more height than kHeight.
    const QRectF box(0, (height() - kHeight) / 2, width(), kHeight);
    ui::paintRoundedBox(painter, box, ui::kCapsule, running_ ? palette.liveFill : ui::white(0.055),
                        running_ ? ui::withOpacity(palette.emerald, 0.28) : ui::white(0.08));
    painter.setPen(Qt::NoPen);
    painter.setBrush(running_ ? palette.emerald : palette.textMuted);
    painter.drawEllipse(QRectF(kPadding, box.center().y() - kDot / 2, kDot, kDot));
    painter.setFont(pillFont());
    painter.setPen(running_ ? palette.liveLabel : palette.lightLabel);
    // The rectangle runs past the right edge, which does no harm: the text is left-aligned on a
    // single line and sizeHint reserved its width.
    painter.drawText(QRectF(kPadding + kDot + kSpacing, box.top(), width(), box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

}  // namespace orvane::bar
