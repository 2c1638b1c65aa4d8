/*
 * Shows the transcript as painted rows, with two reusable SegmentCard widgets on top for hovering
 * and for a text selection left behind. sync and syncLive bring the row model up to date, then
 * place the empty state and the cards again. follow asks the HistoryModel for a target and scrolls
 * until that card's bottom meets the view's bottom. Row heights may still be estimates at that
 * point, so pendingTarget_ remembers the card until the scroll has really reached it.
 */
#include "Orvane/history/TranscriptList.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>

#include "Orvane/history/HistoryEmptyState.h"
#include "Orvane/history/HistoryStyle.h"
#include "Orvane/history/SegmentCard.h"
#include "Orvane/history/SegmentCardDelegate.h"
#include "Orvane/history/TranscriptListModel.h"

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
    : CardListView(parent), history_(model) {
    QPalette background = palette();
    background.setColor(QPalette::Base, palette::winBg());
    background.setColor(QPalette::Window, palette::winBg());
    setPalette(background);
    viewport()->setPalette(background);
    viewport()->setAutoFillBackground(true);
    viewport()->setMouseTracking(true);

    model_ = new TranscriptListModel(history_, this);
    delegate_ = new SegmentCardDelegate(*model_, this);
    setItemDelegate(delegate_);
    setModel(model_);
    connect(model_, &TranscriptListModel::linesStartedOver, this, [this] {
        delegate_->forgetHeights();
        // The cards' lines are gone.
        hoverCard_->hide();
        keptCard_->hide();
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { rowsPlaced(); });

    emptyState_ = new HistoryEmptyState(viewport());
    connect(emptyState_, &HistoryEmptyState::startRequested, this,
            [this] { history_.startSession(); });
    for (SegmentCard** card : {&hoverCard_, &keptCard_}) {
        *card = new SegmentCard(viewport());
        (*card)->hide();
        // The lambda holds the widget itself, not the member: showCardAt swaps hoverCard_ and
        // keptCard_, and each button must go on copying its own card's texts.
        connect(*card, &SegmentCard::copyRequested, this,
                [this, card = *card] { history_.copyCard(card->original(), card->translated()); });
    }

    animation_ = new QPropertyAnimation(verticalScrollBar(), "value", this);
    animation_->setDuration(kFollowMilliseconds);
    animation_->setEasingCurve(easeOut());
    // The animation aims at a value worked out when it started. Rows may have changed height
    // since, so the target is worked out once more and the bar set to it.
    connect(animation_, &QPropertyAnimation::finished, this, [this] {
        if (pendingTarget_) {
            if (auto value = bottomAlignedValue(*pendingTarget_)) {
                verticalScrollBar()->setValue(*value);
            }
            pendingTarget_.reset();
        }
    });
    // The content grows after the follow was aimed; finish a follow that the old height cut
    // short. Queued: the range also changes while the list lays out its rows, which must be
    // done before the list scrolls again.
    connect(
        verticalScrollBar(), &QScrollBar::rangeChanged, this,
        [this] {
            // While the animation runs, its finished handler does this correction instead; jumping
            // here would cut the movement short.
            if (pendingTarget_ && animation_->state() != QAbstractAnimation::Running) {
                if (auto value = bottomAlignedValue(*pendingTarget_)) {
                    verticalScrollBar()->setValue(*value);
                }
                pendingTarget_.reset();
            }
        },
        Qt::QueuedConnection);
    // Comes last because it places the empty state and both cards, which must exist by now.
    sync();
}

void TranscriptList::sync() {
    model_->sync();
    placeEmptyState();
}

void TranscriptList::syncLive() {
    model_->syncLive();
    placeEmptyState();
}

void TranscriptList::placeEmptyState() {
    const bool empty = model_->rowCount() == 0;
    if (empty) {
        // Chosen again at every sync, since the search text or the running state can change while
        // the list stays empty.
        emptyState_->setState(emptyState(history_.searchText(), history_.controller().isRunning()));
    }
    emptyState_->setVisible(empty);
    // The height reserved for the empty state has to go back to 0 as soon as there are rows.
    setEmptyHeight(empty ? emptyState_->sizeHint().height() : 0);
    rowsPlaced();
}

CardListView::RowHeight TranscriptList::quickRowHeight(const QModelIndex& index, int width) const {
    return delegate_->quickHeight(index.row(), width);
}

// Cards above the view got their measured heights while a follow scrolls: the follow's path
// moves with them.
void TranscriptList::viewShifted(int delta) {
    // Both ends move by the same amount: a path from 100 to 400 with a delta of 30 becomes 130 to
    // 430, so distance and progress stay the same.
    if (animation_->state() == QAbstractAnimation::Running) {
        animation_->setStartValue(animation_->startValue().toInt() + delta);
        animation_->setEndValue(animation_->endValue().toInt() + delta);
    }
}

void TranscriptList::rowsPlaced() {
    placeCard(hoverCard_);
    placeCard(keptCard_);
    if (emptyState_ != nullptr && !emptyState_->isHidden()) {
        // Alone in the list, across its whole width.
        emptyState_->setGeometry(0, kMargin - verticalOffset(), viewport()->width(),
                                 emptyState_->sizeHint().height());
    }
}

void TranscriptList::placeCard(SegmentCard* card) {
    if (card == nullptr || card->isHidden()) {
        return;
    }
    // Looked up by segment index, because the row a line stands in can change between syncs. A
    // card whose line has no row any more is hidden and stays so until the pointer brings it back.
    const int row = model_->rowOfSegment(card->segmentIndex());
    if (row < 0) {
        card->hide();
        return;
    }
    // Passing the card its own id marks this as a refresh, so a selection survives as long as the
    // text is unchanged.
    card->setContent(card->cardId(), card->segmentIndex(), model_->content(row),
                     model_->original(row), model_->translated(row));
    card->setGeometry(visualRect(model_->index(row)));
}

// With text selected in row 3, moving to row 5 makes that card the kept one and shows the other at
// row 5. Going back to row 3 swaps them again. If text is also selected in row 5 and the pointer
// moves on to row 8, the card from row 3 is reused there and its selection is lost.
void TranscriptList::showCardAt(int row) {
    const int segment = model_->segmentIndex(row);
    // Mouse moves within one card end here, so its content is not set again each time.
    if (!hoverCard_->isHidden() && hoverCard_->segmentIndex() == segment) {
        return;
    }
    if (!keptCard_->isHidden() && keptCard_->segmentIndex() == segment) {
        std::swap(hoverCard_, keptCard_);  // back to the card with the selection
    } else {
        if (hoverCard_->hasSelectedText() && !hoverCard_->isHidden()) {
            std::swap(hoverCard_, keptCard_);  // keep the selection where it is
        }
        hoverCard_->setContent(model_->cardId(row), segment, model_->content(row),
                               model_->original(row), model_->translated(row));
    }
    hoverCard_->setGeometry(visualRect(model_->index(row)));
    hoverCard_->show();
    hoverCard_->raise();
}

void TranscriptList::mouseMoveEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Over a spot without a row nothing changes, and the last card stays shown.
    if (index.isValid()) {
        showCardAt(index.row());
    }
}

// The rows hold no selection of their own: the card widgets take the pointer's clicks.
void TranscriptList::mousePressEvent(QMouseEvent* event) {
    event->ignore();
}
void TranscriptList::mouseReleaseEvent(QMouseEvent* event) {
    event->ignore();
}
void TranscriptList::mouseDoubleClickEvent(QMouseEvent* event) {
    event->ignore();
}

SegmentCard* TranscriptList::hoverCard() const {
    return hoverCard_->isHidden() ? nullptr : hoverCard_;
}

std::optional<QRect> TranscriptList::cardRect(const std::string& cardId) const {
    const int row = model_->rowOf(cardId);
    if (row < 0) {
        return std::nullopt;
    }
    return rowRect(row);
}

void TranscriptList::follow(ScrollTrigger trigger) {
    if (const auto target = history_.scrollTargetFor(trigger)) {
        followTo(*target);
    }
}

void TranscriptList::followTo(const ScrollTarget& target) {
    // Set before the timer fires, so that an animation ending in between already lands on the new
    // target.
    pendingTarget_ = target.cardId;
    // After the new rows are in place.
    QTimer::singleShot(0, this, [this, target] {
        pendingTarget_ = target.cardId;  // whatever the cards' measuring did meanwhile
        const std::optional<int> value = bottomAlignedValue(target.cardId);
        if (!value) {
            pendingTarget_.reset();
            return;
        }
        QScrollBar* bar = verticalScrollBar();
        // Stopping an animation midway does not emit finished, so the handler that clears
        // pendingTarget_ does not run here.
        animation_->stop();  // a jump or a new follow replaces one still under way
        if (target.animated) {
            animation_->setStartValue(bar->value());
            // The range may still be too short: with a value of 900 and a maximum of 850 the
            // animation runs to 850, and its finished handler goes on from there.
            animation_->setEndValue(std::min(*value, bar->maximum()));
            animation_->start();
        } else {
            bar->setValue(*value);
        }
        // A jump within the range has arrived and is done. One to 900 with a maximum of 850 stops
        // at 850 and keeps its target, for the rangeChanged handler to finish once the content has
        // grown.
        if (*value <= bar->maximum() && !target.animated) {
            pendingTarget_.reset();
        }
    });
}

std::optional<int> TranscriptList::bottomAlignedValue(const std::string& cardId) {
    // Measured first, because estimated heights would put the card's bottom in the wrong place;
    // the rectangle is read only afterwards.
    measureRowsEndingAt(model_->rowOf(cardId));
    const std::optional<QRect> rect = cardRect(cardId);
    if (!rect) {
        return std::nullopt;  // a target that is gone is no target
    }
    // QRect::bottom() is the last pixel inside, hence the 1: a bottom of 1199 in a view 500 high
    // gives 700. A card that ends within the first screenful gives 0.
    return std::max(0, rect->bottom() + 1 - viewport()->height());
}

}  // namespace orvane::history
