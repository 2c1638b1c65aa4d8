/*
 * Draws a button wholly from one HudButtonLook value. setLook() stores the look, renews the
 * accessible name and asks for a new layout or just a repaint; sizeHint() and paintEvent() then
 * read the stored look and must add up the same content width. Hovering changes nothing in the
 * painting: it is only signalled, and a different look for it has to come in through setLook().
 */
#include "Orvane/bar/HudButton.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "Orvane/ui/Colors.h"
#include "Orvane/ui/IconProvider.h"
#include "Orvane/ui/LabelText.h"

namespace orvane::bar {

HudButton::HudButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);
}

void HudButton::setLook(const HudButtonLook& look) {
    if (look == look_) {
        return;
    }
    // Only the symbol's presence counts here, not which one, since sizeHint() reserves symbolSize
    // for it either way. A change of colour alone needs no new layout.
    const bool resized = look.text != look_.text || look.font != look_.font ||
                         look.symbol.isEmpty() != look_.symbol.isEmpty() ||
                         look.width != look_.width || look.paddingH != look_.paddingH ||
                         look.height != look_.height;
    look_ = look;
    // Painted from the look; the button's own text only names it (and must make no mnemonic).
    setText(ui::labelText(look.text));
    nameForScreenReaders();
    setProperty(ui::kSymbolProperty, look.symbol);
    if (resized) {
        updateGeometry();
    }
    update();
}

QSize HudButton::sizeHint() const {
    if (look_.width > 0) {
        return QSize(static_cast<int>(look_.width), static_cast<int>(look_.height));
    }
    double content = 0;
    if (!look_.symbol.isEmpty()) {
        content += look_.symbolSize;
    }
    if (!look_.text.isEmpty()) {
        if (content > 0) {
            content += look_.spacing;
        }
        content += QFontMetricsF(look_.font).horizontalAdvance(look_.text);
    }
    // A symbol of 12, a spacing of 5, a text 40.2 wide and two paddings of 10 make 77.2, rounded
    // up to 78 so the content is not cut.
    return QSize(static_cast<int>(std::ceil(content + 2 * look_.paddingH)),
                 static_cast<int>(look_.height));
}

void HudButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // In a widget 32 high, a look of height 28 is drawn 2 below the top and 2 above the bottom.
    const QRectF box = QRectF(rect()).adjusted(0, (height() - look_.height) / 2, 0,
                                               -(height() - look_.height) / 2);
    ui::paintRoundedBox(painter, box, look_.radius, look_.fill, look_.stroke);

    const QFontMetricsF metrics(look_.font);
    const double textWidth = look_.text.isEmpty() ? 0 : metrics.horizontalAdvance(look_.text);
    double content = textWidth;
    if (!look_.symbol.isEmpty()) {
        content += look_.symbolSize + (textWidth > 0 ? look_.spacing : 0);
    }
    // paddingH is not read here: centring symbol and text as one group leaves the room that
    // sizeHint() added on both sides.
    double x = box.center().x() - content / 2;
    if (!look_.symbol.isEmpty()) {
        const QRectF symbolBox(x, box.center().y() - look_.symbolSize / 2, look_.symbolSize,
                               look_.symbolSize);
        ui::IconProvider::paint(painter, look_.symbol, symbolBox, look_.symbolColor);
        x += look_.symbolSize + look_.spacing;
    }
    if (textWidth > 0) {
        painter.setFont(look_.font);
        painter.setPen(look_.textColor);
        painter.drawText(QRectF(x, box.top(), textWidth + 1, box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, look_.text);
    }
    if (look_.badge) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*look_.badge);
        painter.drawEllipse(QRectF(width() - 4 - 6, 4, 6, 6));
    }
}

// Clearing the accessible name lets Qt fall back to the button's own text, which setLook() has
// set.
void HudButton::nameForScreenReaders() {
    // A button with a text is named by it; one that shows only a symbol by its help text.
    setAccessibleName(look_.text.isEmpty() ? toolTip() : QString());
}

bool HudButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTipChange) {
        // The help text may be set after the look, so the name is renewed then too.
        nameForScreenReaders();
    }
    return QAbstractButton::event(event);
}

void HudButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    emit hoverChanged(true);
}

void HudButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    emit hoverChanged(false);
}

}  // namespace orvane::bar
