#pragma once
// The scrolling middle of the history window: one card per stored line that passes the search,
// the live card after them, or the placeholder. Cards are kept by segment id and only made for
// lines not seen before; the search hides cards instead of rebuilding them. While auto-scroll
// is on and nothing is searched, the list follows new lines with their bottom edge at the
// bottom. GUI thread only.

#include <QPointer>
#include <QScrollArea>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Orvane/history/HistoryModel.h"

class QPropertyAnimation;
class QVBoxLayout;

namespace orvane::history {

class HistoryEmptyState;
class SegmentCard;

class TranscriptList final : public QScrollArea {
    Q_OBJECT

  public:
    // `model` outlives the list (the window owns both).
    explicit TranscriptList(HistoryModel& model, QWidget* parent = nullptr);

    // Redraws from the session and the search.
    void sync();
    // Follows the session after `trigger`, when the rules say so.
    void follow(ScrollTrigger trigger);

    // For tests: the card of a segment id or kLiveAnchor, and the placeholder.
    SegmentCard* cardFor(const std::string& cardId) const;
    HistoryEmptyState* emptyStateView() const { return emptyState_; }
    QPropertyAnimation* scrollAnimation() const { return animation_; }

  private:
    void syncStoredCards(const std::vector<TranscriptSegment>& segments);
    SegmentCard* addCard(bool isLive, int layoutIndex);
    void scrollTo(const ScrollTarget& target);
    // The scroll value that puts the card's bottom at the bottom of the visible area.
    std::optional<int> bottomAlignedValue(const std::string& cardId);

    HistoryModel& model_;
    QVBoxLayout* column_;
    HistoryEmptyState* emptyState_;
    SegmentCard* liveCard_;
    std::vector<std::string> cardOrder_;
    std::unordered_map<std::string, SegmentCard*> cards_;
    QPropertyAnimation* animation_;
    // The card the list last followed to, re-aligned once the content's height is known.
    std::optional<std::string> pendingTarget_;
};

}  // namespace orvane::history
