#include "Orvane/history/SegmentCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "Orvane/history/HistoryRules.h"
#include "Orvane/history/HistoryStyle.h"
#include "Orvane/ui/Colors.h"
#include "Orvane/ui/Font.h"
#include "Orvane/ui/IconProvider.h"

namespace orvane::history {
namespace {

// Colours go through the palette, not style sheets: a long session holds thousands of cards,
// and a style sheet per widget makes each one slow to build and to show.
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
    setTextColour(label, colour);
    return label;
}

// The channel's name on a tinted capsule.
class BadgeLabel final : public QLabel {
  public:
    using QLabel::QLabel;
    QColor tint;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        ui::paintRoundedBox(painter, QRectF(rect()), ui::kCapsule, tint);
        painter.end();
        QLabel::paintEvent(event);
    }
};

constexpr int kWidthCacheSize = 8;

}  // namespace

SegmentCard::SegmentCard(bool isLive, QWidget* parent) : QFrame(parent), isLive_(isLive) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(6);

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    timeLabel_ = new QLabel(this);
    timeLabel_->setTextFormat(Qt::PlainText);
    timeLabel_->setFont(ui::uiFont(11, QFont::DemiBold, true));
    setTextColour(timeLabel_, isLive ? palette::emerald() : palette::textMuted());
    header->addWidget(timeLabel_, 0, Qt::AlignVCenter);

    badgeLabel_ = new BadgeLabel(this);
    badgeLabel_->setTextFormat(Qt::PlainText);
    badgeLabel_->setFont(ui::uiFont(10.5, QFont::DemiBold));
    badgeLabel_->setFixedHeight(20);
    badgeLabel_->setContentsMargins(8, 0, 8, 0);
    badgeLabel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    header->addWidget(badgeLabel_, 0, Qt::AlignVCenter);
    header->addStretch(1);

    copyButton_ = new QToolButton(this);
    copyButton_->setAutoRaise(true);
    ui::IconProvider::apply(*copyButton_, QStringLiteral("doc.on.doc"), 11.5, palette::textMuted());
    copyButton_->setToolTip(QStringLiteral("Copy this segment"));
    copyButton_->setCursor(Qt::PointingHandCursor);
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
    bool changed = setTextIfChanged(originalLabel_, original);
    changed = setTextIfChanged(translationLabel_, translated) || changed;
    if (translationLabel_->isHidden() == !translated.empty()) {
        translationLabel_->setVisible(!translated.empty());
        changed = true;
    }
    if (changed) {
        heightForWidth_.clear();
        sizeHint_.reset();
        minimumSizeHint_.reset();
        updateGeometry();
    }
}

int SegmentCard::heightForWidth(int width) const {
    const auto cached = heightForWidth_.find(width);
    if (cached != heightForWidth_.end()) {
        return cached->second;
    }
    const int height = layout()->totalHeightForWidth(width);
    if (heightForWidth_.size() >= kWidthCacheSize) {
        heightForWidth_.clear();  // the window was resized through many widths
    }
    heightForWidth_.emplace(width, height);
    return height;
}

QSize SegmentCard::sizeHint() const {
    if (!sizeHint_) {
        sizeHint_ = QFrame::sizeHint();
    }
    return *sizeHint_;
}

QSize SegmentCard::minimumSizeHint() const {
    if (!minimumSizeHint_) {
        minimumSizeHint_ = QFrame::minimumSizeHint();
    }
    return *minimumSizeHint_;
}

void SegmentCard::enterEvent(QEnterEvent* event) {
    if (!selectable_) {
        selectable_ = true;
        originalLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        translationLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    QFrame::enterEvent(event);
}

void SegmentCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor fill = isLive_ ? ui::withOpacity(palette::liveGreen(), 0.08) : palette::cardBg();
    const QColor border = isLive_ ? ui::withOpacity(palette::emerald(), 0.35) : ui::white(0.06);
    ui::paintRoundedBox(painter, QRectF(rect()), 12, fill, border);
}

bool SegmentCard::setTextIfChanged(QLabel* label, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (label->text() == value) {
        return false;
    }
    label->setText(value);
    return true;
}

void SegmentCard::setBadge(TranscriptSegment::Channel channel) {
    if (channel_ == channel) {
        return;
    }
    channel_ = channel;
    const bool mic = channel == TranscriptSegment::Channel::myMic;
    auto* badge = static_cast<BadgeLabel*>(badgeLabel_);
    badge->tint = ui::withOpacity(mic ? palette::micBadgeTint() : palette::skyBlue(), 0.14);
    setTextColour(badge, mic ? palette::micBadgeText() : palette::meetingBadgeText());
    badge->setText(QString::fromStdString(channelBadgeText(channel)));
}

}  // namespace orvane::history
