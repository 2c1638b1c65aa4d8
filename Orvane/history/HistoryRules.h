#pragma once
// The history window's rules as pure functions of the session's values and the window's own
// state: what the search keeps, whether the live line gets a card, which actions are enabled,
// the card and empty-state texts and where the list scrolls. Any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/transcript/TranscriptSegment.h"

namespace orvane::history {

// The search text as the filter uses it: trimmed of Unicode white space, then lower-cased.
std::string normalizedQuery(std::string_view searchText);

// A text as the filter compares it: lower-cased (invalid UTF-8 becomes U+FFFD).
std::string searchableText(std::string_view text);
// Whether a normalizedQuery() is in either searchableText() of a line. An empty query matches.
bool matchesQuery(std::string_view searchableOriginal, std::string_view searchableTranslated,
                  std::string_view query);

// Every segment when the query is empty; otherwise those whose original or translation,
// lower-cased, contains it. Accents and width stay significant.
std::vector<TranscriptSegment> filterSegments(const std::vector<TranscriptSegment>& segments,
                                              std::string_view searchText);

// Whether the live line is shown after the stored ones: it is not blank, does not repeat the
// last stored line, and matches the search (its original or its translation).
bool hasLiveItem(const std::vector<TranscriptSegment>& segments, std::string_view currentOriginal,
                 std::string_view currentTranslated, std::string_view searchText);

// Copy All and Export Text: unless there is neither a stored nor a live line (untrimmed).
bool canUseText(const std::vector<TranscriptSegment>& segments, std::string_view currentOriginal);
// Clear Session: unless there is no line, no live text and no recorded audio.
bool canClear(const std::vector<TranscriptSegment>& segments, std::string_view currentOriginal,
              bool hasRecordedAudio);

// "12 segments": the stored lines only, the live one never counts.
std::string segmentCountText(std::size_t count);

// What one card's copy button puts on the clipboard: the original, and the translation on a
// line of its own when there is one. Neither is trimmed.
std::string cardCopyText(std::string_view original, std::string_view translated);

// "HH:mm:ss" on a 24-hour clock in the local time zone.
std::string cardTimeText(TranscriptSegment::Timestamp timestamp);

// "You (Mic)" or "Meeting Audio".
std::string channelBadgeText(TranscriptSegment::Channel channel);

struct EmptyState {
    std::string title;
    std::string body;
    bool showsStartButton = false;
};
// The placeholder shown when no card is: keyed on the raw search text, so a search of spaces
// already reads as a search that found nothing.
EmptyState emptyState(std::string_view searchText, bool isRunning);

// The live card's identity; stored cards are known by their segment's id.
inline constexpr std::string_view kLiveAnchor = "live-anchor";

enum class ScrollTrigger {
    segmentCountChanged,  // a line was stored or the session cleared
    translationChanged,   // the live translation changed
};
struct ScrollTarget {
    std::string cardId;  // a segment's id text or kLiveAnchor
    bool animated = false;
};
// Where the list follows to, bottom edge to the bottom, or nothing. Only while auto-scroll is
// on and the raw search text is empty, so any search (even spaces) holds the list still.
std::optional<ScrollTarget> scrollTarget(ScrollTrigger trigger, bool autoScroll,
                                         std::string_view searchText, bool liveItemShown,
                                         const std::vector<TranscriptSegment>& filtered);

}  // namespace orvane::history
