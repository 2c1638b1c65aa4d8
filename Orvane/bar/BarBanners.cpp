/*
 * Draws the two banners at the foot of the bar and keeps their contents in step with what the bar
 * passes in. Both share one box geometry, one amber capsule look and one routine for the icon and
 * shortened message, so they line up and have the same height. The missing-key banner is itself a
 * button and paints its capsule as decoration, while the status banner holds a real child button
 * that it positions by hand. Setting a message schedules a repaint if the text differs.
 */
#include "Orvane/bar/BarBanners.h"

#include <QFontMetricsF>
#include <QPainter>

#include "Orvane/bar/BarPalette.h"
#include "Orvane/bar/HudButton.h"
#include "Orvane/ui/Colors.h"
#include "Orvane/ui/Font.h"
#include "Orvane/ui/IconProvider.h"

namespace orvane::bar {

namespace {

// Outside each banner: 14 on both sides, 12 below; inside: 12 on both sides, 38 high.
constexpr double kOuterH = 14;
constexpr double kOuterBottom = 12;
constexpr double kInnerH = 12;
constexpr double kHeight = 38;
constexpr double kSpacing = 8;
constexpr double kIcon = 13;
constexpr double kMinGap = 8;

// The painted part of the banner, in its own coordinates: a widget 728 wide gives a box from x =
// 14 to 714. The 12 below the box stay unpainted as a gap to the next edge.
QRectF bannerBox(const QWidget& banner) {
    return QRectF(kOuterH, 0, banner.width() - 2 * kOuterH, kHeight);
}

QFont messageFont() {
    return ui::uiFont(12, QFont::Medium);
}

HudButtonLook amberCapsule(const QString& text) {
    const BarPalette& p = BarPalette::shared();
    HudButtonLook look;
    look.text = text;
    look.font = ui::uiFont(11, QFont::Bold);
    look.textColor = p.capsuleText;
    look.fill = p.amber;
    look.paddingH = 10;
    look.height = 24;
    return look;
}

// Icon, then the message cut at its end to fit before `rightEdge`.
void paintIconAndMessage(QPainter& painter, const QRectF& box, const QString& symbol,
                         const QColor& iconColor, const QString& message, double rightEdge) {
    double x = box.left() + kInnerH;
    ui::IconProvider::paint(painter, symbol, QRectF(x, box.center().y() - kIcon / 2, kIcon, kIcon),
                            iconColor);
    x += kIcon + kSpacing;
    const QFont font = messageFont();
    // In a very narrow banner the edge can lie left of the text start; the clamp keeps the width
    // passed to the elision and the rectangle from going negative.
    const double room = std::max(0.0, rightEdge - kMinGap - x);
    painter.setFont(font);
    painter.setPen(BarPalette::shared().bannerText);
    painter.drawText(QRectF(x, box.top(), room, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(message, Qt::ElideRight, room));
}

// The height is 38 + 12 = 50 for both banners; the 200 is just a preferred width, as the size
// policy lets them stretch.
QSize bannerSize() {
    return QSize(200, static_cast<int>(kHeight + kOuterBottom));
}

}  // namespace

MissingKeyBanner::MissingKeyBanner(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip("Click to configure Translation API key or Local Ollama");
}

void MissingKeyBanner::setMessage(const QString& message) {
    // The bar sets the message at every refresh, so an unchanged one is dropped here to avoid
    // needless repaints. The text is kept in the button's own text property.
    if (message != text()) {
        setText(message);
        update();
    }
}

QSize MissingKeyBanner::sizeHint() const {
    return bannerSize();
}

// Zero width lets the bar become narrower than the message, which is then elided, while the height
// stays whole.
QSize MissingKeyBanner::minimumSizeHint() const {
    return QSize(0, bannerSize().height());
}

void MissingKeyBanner::paintEvent(QPaintEvent*) {
    const BarPalette& p = BarPalette::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = bannerBox(*this);
    ui::paintRoundedBox(painter, box, 10, ui::withOpacity(p.amber, 0.1),
                        ui::withOpacity(p.amber, 0.3));

    const HudButtonLook capsule = amberCapsule("Configure Key →");
    // The capsule is measured first because its left edge decides how much room the message gets.
    // It is as wide as its text plus 10 on each side, and ends 12 inside the box.
    const double capsuleWidth =
        QFontMetricsF(capsule.font).horizontalAdvance(capsule.text) + 2 * capsule.paddingH;
    const QRectF capsuleBox(box.right() - kInnerH - capsuleWidth, box.center().y() - 12,
                            capsuleWidth, 24);
    ui::paintRoundedBox(painter, capsuleBox, ui::kCapsule, capsule.fill);
    painter.setFont(capsule.font);
    painter.setPen(capsule.textColor);
    painter.drawText(capsuleBox, Qt::AlignCenter | Qt::TextSingleLine, capsule.text);

    paintIconAndMessage(painter, box, "exclamationmark.triangle.fill", p.warningIcon, text(),
                        capsuleBox.left());
}

StatusBanner::StatusBanner(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The banner owns the button as its Qt parent. It stays hidden until sync asks for it.
    button_ = new HudButton(this);
    button_->setLook(amberCapsule("Open Audio Settings"));
    button_->hide();
}

void StatusBanner::sync(const QString& message, bool showsAudioSettings) {
    if (message != message_) {
        message_ = message;
        update();
    }
    // Visibility and place are applied even when the message is unchanged, since the permission
    // hint can change on its own.
    button_->setVisible(showsAudioSettings);
    placeButton();
}

QSize StatusBanner::sizeHint() const {
    return bannerSize();
}

QSize StatusBanner::minimumSizeHint() const {
    return QSize(0, bannerSize().height());
}

void StatusBanner::resizeEvent(QResizeEvent*) {
    placeButton();
}

// Must run again whenever the width changes, because the button hangs from the right edge.
// Vertically it is centred on the box and not on the widget: the box centre is 19, so a button 24
// high starts at 7.
void StatusBanner::placeButton() {
    const QRectF box = bannerBox(*this);
    const QSize size = button_->sizeHint();
    button_->setGeometry(static_cast<int>(box.right() - kInnerH - size.width()),
                         static_cast<int>(box.center().y() - size.height() / 2.0), size.width(),
                         size.height());
}

void StatusBanner::paintEvent(QPaintEvent*) {
    const BarPalette& p = BarPalette::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = bannerBox(*this);
    ui::paintRoundedBox(painter, box, 10, ui::white(0.06), ui::white(0.1));
    // isHidden tells whether the button itself was hidden, so the answer holds even while the
    // banner is not on screen yet. Without a button, adding kMinGap cancels the gap that
    // paintIconAndMessage takes off: with the box ending at 714, the edge is 710 and the text may
    // run to 702, the inner padding.
    const double rightEdge =
        !button_->isHidden() ? button_->geometry().left() : box.right() - kInnerH + kMinGap;
    paintIconAndMessage(painter, box, "info.circle.fill", p.amber, message_, rightEdge);
}

}  // namespace orvane::bar
