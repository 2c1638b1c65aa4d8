#include "Orvane/history/TranscriptList.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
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
constexpr int kMargin = 16;
constexpr int kSpacing = 10;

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
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette background = palette();
    background.setColor(QPalette::Window, palette::winBg());
    setPalette(background);
    viewport()->setPalette(background);
    viewport()->setAutoFillBackground(true);

    content_ = new QWidget(this);
    content_->setAutoFillBackground(false);
    emptyState_ = new HistoryEmptyState(content_);
    connect(emptyState_, &HistoryEmptyState::startRequested, this,
            [this] { model_.startSession(); });
    liveCard_ = addCard(true);
    liveCard_->hide();
    setWidget(content_);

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
    const std::size_t placedBefore = cardOrder_.size();
    const bool appendedOnly = syncStoredCards(model_.controller().segments());
    const bool searching = !normalizedQuery(model_.searchText()).empty();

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
    shownStoredCards_ = filtered.size();
    syncLive();
    // Without a search now and at the last placing, nothing above the new cards moved; a search
    // may hide or bring back any card.
    if (appendedOnly && !searching && !placedSearching_ && placedWidth_ == viewport()->width()) {
        placeFrom(placedBefore);
    } else {
        placeAll();
    }
    placedSearching_ = searching;
}

void TranscriptList::syncLive() {
    const SessionController& controller = model_.controller();
    const bool live = model_.hasLiveItem();
    liveCard_->setContent("LIVE", TranscriptSegment::Channel::meeting, controller.currentOriginal(),
                          controller.currentTranslated());
    liveCard_->setVisible(live);

    emptyState_->setState(emptyState(model_.searchText(), controller.isRunning()));
    emptyState_->setVisible(shownStoredCards_ == 0 && !live);
    if (placedWidth_ == viewport()->width()) {
        placeTail();
    } else {
        placeAll();
    }
}

void TranscriptList::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (placedWidth_ != viewport()->width()) {
        placeAll();
    }
}

void TranscriptList::placeAll() {
    placedWidth_ = viewport()->width();
    nextCardTop_ = kMargin;
    placeFrom(0);
}

void TranscriptList::placeFrom(std::size_t firstIndex) {
    const int width = std::max(0, placedWidth_ - 2 * kMargin);
    for (std::size_t index = firstIndex; index < cardOrder_.size(); ++index) {
        SegmentCard* card = cards_.at(cardOrder_[index]);
        if (card->isHidden()) {
            continue;
        }
        const int height = card->heightForWidth(width);
        card->setGeometry(kMargin, nextCardTop_, width, height);
        nextCardTop_ += height + kSpacing;
    }
    placeTail();
}

void TranscriptList::placeTail() {
    const int width = std::max(0, placedWidth_ - 2 * kMargin);
    int bottom = nextCardTop_;
    if (!liveCard_->isHidden()) {
        const int height = liveCard_->heightForWidth(width);
        liveCard_->setGeometry(kMargin, bottom, width, height);
        bottom += height + kSpacing;
    }
    // The last spacing becomes the bottom margin.
    int contentHeight = bottom == kMargin ? 2 * kMargin : bottom - kSpacing + kMargin;
    if (!emptyState_->isHidden()) {
        // Alone in the list, across its whole width.
        const int height = emptyState_->sizeHint().height();
        emptyState_->setGeometry(0, kMargin, placedWidth_, height);
        contentHeight = height + 2 * kMargin;
    }
    content_->resize(placedWidth_, contentHeight);
}

bool TranscriptList::syncStoredCards(const std::vector<TranscriptSegment>& segments) {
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
    const bool appendedOnly = isPrefix;
    for (std::size_t index = cardOrder_.size(); index < segments.size(); ++index) {
        const TranscriptSegment& segment = segments[index];
        SegmentCard* card = addCard(false);
        card->setContent(cardTimeText(segment.timestamp()), segment.channel(), segment.original(),
                         segment.translated());
        cardOrder_.push_back(segment.id().text());
        cards_.emplace(cardOrder_.back(), card);
    }
    return appendedOnly;
}

SegmentCard* TranscriptList::addCard(bool isLive) {
    auto* card = new SegmentCard(isLive, content_);
    connect(card, &SegmentCard::copyRequested, this,
            [this, card] { model_.copyCard(card->original(), card->translated()); });
    card->show();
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
    return std::max(0, card->geometry().bottom() + 1 - viewport()->height());
}

}  // namespace orvane::history
