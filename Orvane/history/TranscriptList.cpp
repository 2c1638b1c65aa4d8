#include "Orvane/history/TranscriptList.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <unordered_set>

#include "Orvane/history/HistoryEmptyState.h"
#include "Orvane/history/HistoryStyle.h"
#include "Orvane/history/SegmentCard.h"
#include "Orvane/ui/Colors.h"
#include "Orvane/ui/Font.h"
#include "Orvane/ui/IconProvider.h"

namespace orvane::history {
namespace {

constexpr int kFollowMilliseconds = 200;

// Ease-out: the cubic Bézier (0, 0) (0.58, 1).
QEasingCurve easeOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

}  // namespace

TranscriptList::TranscriptList(HistoryModel& model, QWidget* parent)
    : QScrollArea(parent), model_(model) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    viewport()->setAutoFillBackground(false);

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("transcriptContent"));
    content->setStyleSheet(QStringLiteral("QWidget#transcriptContent { background: %1; }")
                               .arg(ui::cssColor(palette::winBg())));
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(10);

    emptyState_ = new HistoryEmptyState(content);
    connect(emptyState_, &HistoryEmptyState::startRequested, this,
            [this] { model_.startSession(); });
    column_->addWidget(emptyState_);
    liveCard_ = addCard(true, 1);
    liveCard_->hide();
    column_->addStretch(1);
    setWidget(content);

    animation_ = new QPropertyAnimation(verticalScrollBar(), "value", this);
    animation_->setDuration(kFollowMilliseconds);
    animation_->setEasingCurve(easeOut());
    connect(animation_, &QPropertyAnimation::finished, this, [this] {
        if (pendingTarget_) {
            if (auto value = bottomAlignedValue(*pendingTarget_)) {
                verticalScrollBar()->setValue(*value);
            }
            pendingTarget_.reset();
        }
    });
    // The content grows after the layout has run; finish a follow that the old height cut short.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (pendingTarget_ && animation_->state() != QAbstractAnimation::Running) {
            if (auto value = bottomAlignedValue(*pendingTarget_)) {
                verticalScrollBar()->setValue(*value);
            }
            pendingTarget_.reset();
        }
    });
    sync();
}

void TranscriptList::sync() {
    const SessionController& controller = model_.controller();
    syncStoredCards(controller.segments());

    const std::vector<TranscriptSegment> filtered = model_.filteredSegments();
    std::unordered_set<std::string> shown;
    for (const TranscriptSegment& segment : filtered) {
        shown.insert(segment.id().text());
    }
    for (const std::string& id : cardOrder_) {
        SegmentCard* card = cards_.at(id);
        const bool visible = shown.count(id) > 0;
        if (card->isHidden() == visible) {
            card->setVisible(visible);
        }
    }

    const bool live = model_.hasLiveItem();
    liveCard_->setContent("LIVE", TranscriptSegment::Channel::meeting, controller.currentOriginal(),
                          controller.currentTranslated());
    liveCard_->setVisible(live);

    emptyState_->setState(emptyState(model_.searchText(), controller.isRunning()));
    emptyState_->setVisible(filtered.empty() && !live);
}

void TranscriptList::syncStoredCards(const std::vector<TranscriptSegment>& segments) {
    // Lines are only ever appended or all cleared; anything else starts the cards over.
    const bool isPrefix =
        cardOrder_.size() <= segments.size() &&
        (cardOrder_.empty() || (segments.front().id().text() == cardOrder_.front() &&
                                segments[cardOrder_.size() - 1].id().text() == cardOrder_.back()));
    if (!isPrefix) {
        for (const std::string& id : cardOrder_) {
            delete cards_.at(id);
        }
        cards_.clear();
        cardOrder_.clear();
    }
    for (std::size_t index = cardOrder_.size(); index < segments.size(); ++index) {
        const TranscriptSegment& segment = segments[index];
        SegmentCard* card = addCard(false, static_cast<int>(1 + cardOrder_.size()));
        card->setContent(cardTimeText(segment.timestamp()), segment.channel(), segment.original(),
                         segment.translated());
        cardOrder_.push_back(segment.id().text());
        cards_.emplace(cardOrder_.back(), card);
    }
}

SegmentCard* TranscriptList::addCard(bool isLive, int layoutIndex) {
    auto* card = new SegmentCard(isLive, widget() != nullptr ? widget() : column_->parentWidget());
    connect(card, &SegmentCard::copyRequested, this,
            [this, card] { model_.copyCard(card->original(), card->translated()); });
    column_->insertWidget(layoutIndex, card);
    return card;
}

SegmentCard* TranscriptList::cardFor(const std::string& cardId) const {
    if (cardId == kLiveAnchor) {
        return liveCard_;
    }
    const auto found = cards_.find(cardId);
    return found == cards_.end() ? nullptr : found->second;
}

void TranscriptList::follow(ScrollTrigger trigger) {
    if (const auto target = model_.scrollTargetFor(trigger)) {
        scrollTo(*target);
    }
}

void TranscriptList::scrollTo(const ScrollTarget& target) {
    pendingTarget_ = target.cardId;
    // After the layout has placed the new card.
    QTimer::singleShot(0, this, [this, target] {
        const std::optional<int> value = bottomAlignedValue(target.cardId);
        if (!value) {
            pendingTarget_.reset();
            return;
        }
        QScrollBar* bar = verticalScrollBar();
        if (target.animated) {
            animation_->stop();
            animation_->setStartValue(bar->value());
            animation_->setEndValue(std::min(*value, bar->maximum()));
            animation_->start();
        } else {
            animation_->stop();  // a jump replaces a follow still under way
            bar->setValue(*value);
        }
        if (*value <= bar->maximum() && !target.animated) {
            pendingTarget_.reset();
        }
    });
}

std::optional<int> TranscriptList::bottomAlignedValue(const std::string& cardId) {
    SegmentCard* card = cardFor(cardId);
    if (card == nullptr || card->isHidden()) {
        return std::nullopt;  // a target that is gone is no target
    }
    column_->activate();
    return std::max(0, card->geometry().bottom() + 1 - viewport()->height());
}

}  // namespace orvane::history
