/*
 * Shows one transcript line as a live widget: child labels and a button lie over a background
 * painted with paintCard. setContent stores the line's identity and texts, updates the labels and
 * has placeParts compute the layout that both the children and paintEvent use. A resize computes
 * that layout again.
 */
#include "Orvane/history/SegmentCard.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "Orvane/history/HistoryRules.h"
#include "Orvane/history/HistoryStyle.h"
#include "Orvane/ui/IconProvider.h"

namespace orvane::history {
namespace {

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// Recognised text and translations come from outside: never rich text, never a shortcut.
QLabel* plainTextLabel(const QFont& font, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColour(label, colour);
    return label;
}

void setTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text) {
        label->setText(text);
    }
}

}  // namespace

SegmentCard::SegmentCard(QWidget* parent) : QFrame(parent) {
    const CardFonts& fonts = CardFonts::shared();
    copyButton_ = new QToolButton(this);
    copyButton_->setAutoRaise(true);
    ui::IconProvider::apply(*copyButton_, QStringLiteral("doc.on.doc"), CardLayout::kCopySymbolSize,
                            palette::textMuted());
    copyButton_->setToolTip(QStringLiteral("Copy this segment"));
    copyButton_->setAccessibleName(copyButton_->toolTip());  // it shows only a symbol
    copyButton_->setCursor(Qt::PointingHandCursor);
    // The signal carries no text; the list reads original() and translated() from the card when it
    // arrives.
    connect(copyButton_, &QToolButton::clicked, this, &SegmentCard::copyRequested);
    originalLabel_ = plainTextLabel(fonts.original, palette::textSecondary(), this);
    translationLabel_ = plainTextLabel(fonts.translation, palette::textPrimary(), this);
    translationLabel_->hide();
}

void SegmentCard::setContent(const std::string& cardId, int segmentIndex,
                             const CardContent& content, const std::string& original,
                             const std::string& translated) {
    // Compared before cardId_ is overwritten. The list also passes a card its own cardId() to
    // refresh it; that counts as the same card, and the self-assignment below is harmless.
    const bool sameCard = cardId_ == cardId;
    cardId_ = cardId;
    segmentIndex_ = segmentIndex;
    original_ = original;
    translated_ = translated;
    // Clearing makes setTextIfChanged see a difference even when two lines read the same, say both
    // "Yes", so the old line's selection cannot carry over to the new one.
    if (!sameCard) {
        // Another line: a selection in the previous one goes.
        originalLabel_->clear();
        translationLabel_->clear();
    }
    content_ = content;
    setTextIfChanged(originalLabel_, content.original);
    setTextIfChanged(translationLabel_, content.translated);
    translationLabel_->setVisible(!content.translated.isEmpty());
    placeParts();
    update();
}

QString SegmentCard::badgeText() const {
    return QString::fromStdString(channelBadgeText(content_.channel));
}

bool SegmentCard::hasSelectedText() const {
    return originalLabel_->hasSelectedText() || translationLabel_->hasSelectedText();
}

void SegmentCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeParts();
}

// Only the width and the content enter the layout; the card's height is set by the list from the
// row's rectangle. It must run after content_ is assigned, because paintEvent reuses layout_
// without computing it.
void SegmentCard::placeParts() {
    layout_ = CardLayout::compute(width(), content_);
    copyButton_->setGeometry(layout_.copyButton);
    originalLabel_->setGeometry(layout_.original);
    translationLabel_->setGeometry(layout_.translation);
}

void SegmentCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The texts and the copy button are child widgets that draw themselves, so this asks for the
    // background where the delegate asks for all parts.
    paintCard(painter, rect(), content_, layout_, CardParts::background);
}

}  // namespace orvane::history
