/*
 * Draws a line edit's placeholder squeezed to the room it has. The constructor and every palette
 * or style change move the visible placeholder colour from the palette into placeholderColour_ and
 * leave a transparent one behind. paintEvent then lets QLineEdit draw itself and, while the field
 * is empty, adds the scaled text on top in the saved colour.
 */
#include "Orvane/history/SearchField.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace orvane::history {
namespace {
// QLineEdit keeps this much clear on either side of its text.
constexpr int kTextMargin = 2;
}  // namespace

SearchField::SearchField(QWidget* parent) : QLineEdit(parent) {
    hideOwnPlaceholder();
}

void SearchField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        hideOwnPlaceholder();
    }
}

// QLineEdit still draws its placeholder, in a transparent colour; the text stays its own for
// accessibility.
void SearchField::hideOwnPlaceholder() {
    QPalette colours = palette();
    const QColor shown = colours.color(QPalette::PlaceholderText);
    // setPalette below raises a PaletteChange, which leads back here through changeEvent. This
    // test ends that second call and keeps the transparent colour from replacing the saved one.
    if (shown.alpha() == 0) {
        return;
    }
    placeholderColour_ = shown;
    colours.setColor(QPalette::PlaceholderText, Qt::transparent);
    setPalette(colours);
}

QRectF SearchField::placeholderArea() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                               .marginsRemoved(textMargins());
    return QRectF(contents).adjusted(kTextMargin, 0, -kTextMargin, 0);
}

double SearchField::placeholderWidthFactor() const {
    const double needed = QFontMetricsF(font()).horizontalAdvance(placeholderText());
    const double room = placeholderArea().width();
    if (needed <= room || needed <= 0) {
        return 1.0;
    }
    // Text 250 wide in a room of 200 gets 0.8; text 400 wide would need 0.5, is held at 0.8 and
    // gets elided in paintEvent.
    return std::max(kMinimumWidthFactor, room / needed);
}

void SearchField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!text().isEmpty() || placeholderText().isEmpty()) {
        return;
    }
    const QRectF area = placeholderArea();
    const double factor = placeholderWidthFactor();
    // Measured before scaling: a room of 200 at factor 0.8 takes 250 units of text.
    const double width = area.width() / factor;
    const QString shown =
        QFontMetricsF(font()).elidedText(placeholderText(), Qt::ElideRight, width);
    QPainter painter(this);
    painter.setClipRect(area);
    painter.setPen(placeholderColour_);
    painter.translate(area.left(), 0);
    painter.scale(factor, 1.0);
    painter.drawText(QRectF(0, area.top(), width, area.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace orvane::history
