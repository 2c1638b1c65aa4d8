#pragma once
// The scrolling middle of the history window: one card per stored line that passes the search,
// the live card after them, or the placeholder. The rows come from a model that follows the
// session line by line and are painted by a delegate, only those in view; the row under the
// pointer gets a card widget over it for selecting text and its copy button, and a card with
// selected text keeps its widget while the pointer moves on. While auto-scroll is on and
// nothing is searched, the list follows new lines with their bottom edge at the bottom. GUI
// thread only.

#include <optional>
#include <string>

#include "Orvane/history/CardListView.h"
#include "Orvane/history/HistoryModel.h"

class QPropertyAnimation;

namespace orvane::history {

class HistoryEmptyState;
class SegmentCard;
class SegmentCardDelegate;
class TranscriptListModel;

class TranscriptList final : public CardListView {
    Q_OBJECT

  public:
    // `model` outlives the list (the window owns both).
    explicit TranscriptList(HistoryModel& model, QWidget* parent = nullptr);

    // Redraws from the session and the search.
    void sync();
    // Redraws only what the live line, its translation and the running state decide: the live
    // card and the placeholder. The stored lines must not have changed since sync().
    void syncLive();
    // Follows the session after `trigger`, when the rules say so.
    void follow(ScrollTrigger trigger);

    // Where the card of a segment id or kLiveAnchor is in the whole list; none when not shown.
    std::optional<QRect> cardRect(const std::string& cardId) const;
    // The card widget over the row under the pointer, if any.
    SegmentCard* hoverCard() const;
    TranscriptListModel& listModel() const { return *model_; }
    HistoryEmptyState* emptyStateView() const { return emptyState_; }
    QPropertyAnimation* scrollAnimation() const { return animation_; }

  protected:
    RowHeight quickRowHeight(const QModelIndex& index, int width) const override;
    void rowsPlaced() override;
    void viewShifted(int delta) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void showCardAt(int row);
    void placeCard(SegmentCard* card);
    void placeEmptyState();
    void followTo(const ScrollTarget& target);
    // The scroll value that puts the card's bottom at the bottom of the visible area.
    std::optional<int> bottomAlignedValue(const std::string& cardId);

    HistoryModel& history_;
    TranscriptListModel* model_ = nullptr;
    SegmentCardDelegate* delegate_ = nullptr;
    HistoryEmptyState* emptyState_ = nullptr;
    // The card under the pointer, and one that keeps a selection the pointer has left.
    SegmentCard* hoverCard_ = nullptr;
    SegmentCard* keptCard_ = nullptr;
    QPropertyAnimation* animation_ = nullptr;
    // The card the list last followed to, re-aligned once the content's height is known.
    std::optional<std::string> pendingTarget_;
};

}  // namespace orvane::history
