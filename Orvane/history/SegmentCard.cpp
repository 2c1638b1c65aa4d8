#include "Orvane/history/SegmentCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "Orvane/history/HistoryRules.h"
#include "Orvane/history/HistoryStyle.h"
#include "Orvane/ui/Colors.h"
#include "Orvane/ui/Font.h"
#include "Orvane/ui/IconProvider.h"

namespace orvane::history {
namespace {

// Recognised text and translations come from outside: never rich text, never a shortcut.
QLabel* plainTextLabel(const QFont& font, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(ui::cssColor(colour)));
    return label;
}

void setTextIfChanged(QLabel* label, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (label->text() != value) {
        label->setText(value);
    }
}

}  // namespace

SegmentCard::SegmentCard(bool isLive, QWidget* parent) : QFrame(parent), isLive_(isLive) {
    setObjectName(QStringLiteral("segmentCard"));
    const QColor fill = isLive ? ui::withOpacity(palette::liveGreen(), 0.08) : palette::cardBg();
    const QColor border = isLive ? ui::withOpacity(palette::emerald(), 0.35) : ui::white(0.06);
    setStyleSheet(QStringLiteral("QFrame#segmentCard { background: %1; border: 1px solid %2; "
                                 "border-radius: 12px; }")
                      .arg(ui::cssColor(fill), ui::cssColor(border)));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(6);

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    timeLabel_ = new QLabel(this);
    timeLabel_->setTextFormat(Qt::PlainText);
    timeLabel_->setFont(ui::uiFont(11, QFont::DemiBold, true));
    timeLabel_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;")
            .arg(ui::cssColor(isLive ? palette::emerald() : palette::textMuted())));
    header->addWidget(timeLabel_, 0, Qt::AlignVCenter);

    badgeLabel_ = new QLabel(this);
    badgeLabel_->setTextFormat(Qt::PlainText);
    badgeLabel_->setFont(ui::uiFont(10.5, QFont::DemiBold));
    badgeLabel_->setFixedHeight(20);
    badgeLabel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    header->addWidget(badgeLabel_, 0, Qt::AlignVCenter);
    header->addStretch(1);

    copyButton_ = new QToolButton(this);
    copyButton_->setAutoRaise(true);
    ui::IconProvider::apply(*copyButton_, QStringLiteral("doc.on.doc"), 11.5, palette::textMuted());
    copyButton_->setToolTip(QStringLiteral("Copy this segment"));
    copyButton_->setCursor(Qt::PointingHandCursor);
    copyButton_->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(copyButton_, &QToolButton::clicked, this, &SegmentCard::copyRequested);
    header->addWidget(copyButton_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    originalLabel_ = plainTextLabel(ui::uiFont(12.5), palette::textSecondary(), this);
    column->addWidget(originalLabel_);
    translationLabel_ =
        plainTextLabel(ui::uiFont(14.5, QFont::DemiBold), palette::textPrimary(), this);
    translationLabel_->hide();
    column->addWidget(translationLabel_);
}

void SegmentCard::setContent(const std::string& timeText, TranscriptSegment::Channel channel,
                             const std::string& original, const std::string& translated) {
    setTextIfChanged(timeLabel_, timeText);
    setBadge(channel);
    original_ = original;
    translated_ = translated;
    setTextIfChanged(originalLabel_, original);
    setTextIfChanged(translationLabel_, translated);
    translationLabel_->setVisible(!translated.empty());
}

void SegmentCard::setBadge(TranscriptSegment::Channel channel) {
    if (channel_ == channel) {
        return;
    }
    channel_ = channel;
    const bool mic = channel == TranscriptSegment::Channel::myMic;
    const QColor text = mic ? palette::micBadgeText() : palette::meetingBadgeText();
    const QColor tint = ui::withOpacity(mic ? palette::micBadgeTint() : palette::skyBlue(), 0.14);
    badgeLabel_->setText(QString::fromStdString(channelBadgeText(channel)));
    badgeLabel_->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; "
                                              "padding: 0px 8px;")
                                   .arg(ui::cssColor(text), ui::cssColor(tint)));
}

}  // namespace orvane::history
