#pragma once
// The scrolling middle of the history window: one card per stored line that passes the search,
// the live card after them, or the placeholder. Cards are kept by segment id and only made for
// lines not seen before; the search hides cards instead of rebuilding them. The list places the
// cards itself, so a new line costs one card's measuring however long the session is (a box
// layout would measure every card again). While auto-scroll is on and nothing is searched, the
// list follows new lines with their bottom edge at the bottom. GUI thread only.

#include <QPointer>
#include <QScrollArea>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Orvane/history/HistoryModel.h"

class QPropertyAnimation;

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
    // Redraws only what the live line, its translation and the running state decide: the live
    // card and the placeholder. The stored lines must not have changed since sync().
    void syncLive();
    // Follows the session after `trigger`, when the rules say so.
    void follow(ScrollTrigger trigger);

    // For tests: the card of a segment id or kLiveAnchor, and the placeholder.
    SegmentCard* cardFor(const std::string& cardId) const;
    HistoryEmptyState* emptyStateView() const { return emptyState_; }
    QPropertyAnimation* scrollAnimation() const { return animation_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Returns whether cards were only appended (false: the cards started over).
    bool syncStoredCards(const std::vector<TranscriptSegment>& segments);
    SegmentCard* addCard(bool isLive);
    // Places every shown card from the top.
    void placeAll();
    // Places the stored cards from `firstIndex` on, then the live card and the placeholder.
    void placeFrom(std::size_t firstIndex);
    void placeTail();
    void scrollTo(const ScrollTarget& target);
    // The scroll value that puts the card's bottom at the bottom of the visible area.
    std::optional<int> bottomAlignedValue(const std::string& cardId);

    HistoryModel& model_;
    QWidget* content_;
    HistoryEmptyState* emptyState_;
    SegmentCard* liveCard_;
    std::vector<std::string> cardOrder_;
    std::unordered_map<std::string, SegmentCard*> cards_;
    // How many stored cards the last sync() left visible.
    std::size_t shownStoredCards_ = 0;
    // Where the next stored card goes, and the width the cards were placed at.
    int nextCardTop_ = 0;
    int placedWidth_ = -1;
    // Whether the cards were last placed under a search, which may have hidden any of them.
    bool placedSearching_ = false;
    QPropertyAnimation* animation_;
    // The card the list last followed to, re-aligned once the content's height is known.
    std::optional<std::string> pendingTarget_;
};

}  // namespace orvane::history
