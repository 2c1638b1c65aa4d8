#include "Orvane/ui/MenuCheckStyle.h"

#include <QCheckBox>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOption>

#include "Orvane/ui/Appearance.h"
#include "Orvane/ui/Colors.h"

namespace orvane::ui {

namespace {

class MenuCheckStyle final : public QProxyStyle {
  public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_IndicatorCheckBox ||
            !(qobject_cast<const QMenu*>(widget) || qobject_cast<const QCheckBox*>(widget))) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const bool checked = option->state.testFlag(State_On);
        const bool enabled = option->state.testFlag(State_Enabled);
        const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
        const QColor accent = darkPalette().color(QPalette::Highlight);
        const QColor outline = white(enabled ? 0.55 : 0.25);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        paintRoundedBox(*painter, box, 3, checked ? accent : QColor(Qt::transparent),
                        checked ? accent : outline);
        if (checked) {
            QPainterPath tick;
            tick.moveTo(box.left() + box.width() * 0.22, box.center().y());
            tick.lineTo(box.left() + box.width() * 0.42, box.bottom() - box.height() * 0.25);
            tick.lineTo(box.right() - box.width() * 0.2, box.top() + box.height() * 0.25);
            painter->setPen(QPen(white(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(tick);
        }
        painter->restore();
    }
};

// One style for every widget that uses it; a widget does not own the style it is given.
MenuCheckStyle& legibleCheckStyle() {
    static MenuCheckStyle* const style = new MenuCheckStyle;
    return *style;
}

}  // namespace

void useLegibleCheckBoxes(QMenu& menu) {
    menu.setStyle(&legibleCheckStyle());
}

void useLegibleCheckBox(QCheckBox& checkBox) {
    checkBox.setStyle(&legibleCheckStyle());
}

}  // namespace orvane::ui
