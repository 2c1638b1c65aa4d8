/*
 * Decides from plain values what the history window shows and allows. Search puts both sides
 * through the same lower-casing, normalizedQuery for the query and searchableText for the lines,
 * and then compares bytes. The live line has its own test, hasLiveItem, whose result scrollTarget
 * takes as an argument. Some rules trim a text and others look at it raw, so the two forms are not
 * interchangeable.
 */
#include "Orvane/history/HistoryRules.h"

#include <QString>
#include <ctime>

#include "platform/text/Ascii.h"
#include "platform/text/Unicode.h"

namespace orvane::history {
namespace {

// Lower-cases only the haystack; `needle` must already come from normalizedQuery, or capitals in
// it would never match.
bool contains(std::string_view haystack, const std::string& needle) {
    return searchableText(haystack).find(needle) != std::string::npos;
}

// Blocks without case: general punctuation; CJK symbols, kana, Bopomofo, Hangul jamo and the
// CJK ideographs; Hangul syllables; the full-width forms other than the Latin letters.
bool hasNoCase(char32_t codePoint) {
    // The full-width letters fall in the gaps: "Ａ" is U+FF21, just past U+FF20, so it is reported
    // as having case and takes the full conversion.
    return (codePoint >= 0x2000 && codePoint <= 0x206F) ||
           (codePoint >= 0x3000 && codePoint <= 0x9FFF) ||
           (codePoint >= 0xAC00 && codePoint <= 0xD7A3) ||
           (codePoint >= 0xFF00 && codePoint <= 0xFF20) ||
           (codePoint >= 0xFF3B && codePoint <= 0xFF40) ||
           (codePoint >= 0xFF5B && codePoint <= 0xFFEF);
}

// Whether only ASCII letters in `text` have a case: then lower-casing is a byte loop.
bool onlyAsciiHasCase(std::string_view text) {
    // The loop header has no step: an ASCII byte moves `position` by one, and decodeUtf8 moves it
    // past a longer sequence.
    for (std::size_t position = 0; position < text.size();) {
        if (static_cast<unsigned char>(text[position]) < 0x80) {
            ++position;
            continue;
        }
        const std::optional<char32_t> codePoint = decodeUtf8(text, position);
        // Invalid UTF-8 also ends the shortcut, because only the QString route replaces it with
        // U+FFFD.
        if (!codePoint || !hasNoCase(*codePoint)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Full Unicode lower-casing; invalid UTF-8 becomes U+FFFD, which only ever matches itself.
// Meeting lines are mostly ASCII or CJK, which take the byte loop (a first search over a long
// session lower-cases every line).
std::string searchableText(std::string_view text) {
    if (onlyAsciiHasCase(text)) {
        return asciiLowercased(text);
    }
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .toLower()
        .toStdString();
}

bool matchesQuery(std::string_view searchableOriginal, std::string_view searchableTranslated,
                  std::string_view query) {
    return searchableOriginal.find(query) != std::string_view::npos ||
           searchableTranslated.find(query) != std::string_view::npos;
}

std::string normalizedQuery(std::string_view searchText) {
    return searchableText(trimWhiteSpace(searchText));
}

std::vector<TranscriptSegment> filterSegments(const std::vector<TranscriptSegment>& segments,
                                              std::string_view searchText) {
    // Normalised once for the whole list; the lines are lower-cased again on each call.
    const std::string query = normalizedQuery(searchText);
    if (query.empty()) {
        return segments;
    }
    std::vector<TranscriptSegment> kept;
    for (const TranscriptSegment& segment : segments) {
        if (matchesQuery(searchableText(segment.original()), searchableText(segment.translated()),
                         query)) {
            kept.push_back(segment);
        }
    }
    return kept;
}

bool hasLiveItem(const std::vector<TranscriptSegment>& segments, std::string_view currentOriginal,
                 std::string_view currentTranslated, std::string_view searchText) {
    // The trimmed text is compared with the last stored line exactly, case included: a live "
    // Hello " after a stored "Hello" gets no card, while "hello" does.
    const std::string live = trimWhiteSpace(currentOriginal);
    if (live.empty()) {
        return false;
    }
    if (!segments.empty() && segments.back().original() == live) {
        return false;
    }
    const std::string query = normalizedQuery(searchText);
    return query.empty() || contains(live, query) || contains(currentTranslated, query);
}

bool canUseText(const std::vector<TranscriptSegment>& segments, std::string_view currentOriginal) {
    // Tests the raw live text, so one of only spaces enables the actions although hasLiveItem
    // shows no card for it.
    return !(segments.empty() && currentOriginal.empty());
}

bool canClear(const std::vector<TranscriptSegment>& segments, std::string_view currentOriginal,
              bool hasRecordedAudio) {
    return !(segments.empty() && !hasRecordedAudio && currentOriginal.empty());
}

std::string segmentCountText(std::size_t count) {
    return std::to_string(count) + " segments";
}

std::string cardCopyText(std::string_view original, std::string_view translated) {
    std::string text(original);
    // Without a translation no newline is added: "Hi" stays "Hi", while "Hi" and "Hola" give "Hi",
    // a newline and "Hola".
    if (!translated.empty()) {
        text += '\n';
        text += translated;
    }
    return text;
}

std::string cardTimeText(TranscriptSegment::Timestamp timestamp) {
    // Floored first, so the result does not depend on how to_time_t treats fractions: 12.9 s
    // becomes 12, and -0.5 s becomes -1.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(timestamp));
    // localtime_r need not read the zone; a zone read earlier in the process would stay.
    static const bool zoneRead = (::tzset(), true);
    (void)zoneRead;
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        return "--:--:--";
    }
    // The format gives eight characters and a terminator, nine bytes in all.
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

std::string channelBadgeText(TranscriptSegment::Channel channel) {
    return channel == TranscriptSegment::Channel::myMic ? "You (Mic)" : "Meeting Audio";
}

EmptyState emptyState(std::string_view searchText, bool isRunning) {
    // A search takes precedence over the capture state, so the start button is offered only with
    // an empty search field and no running capture.
    if (!searchText.empty()) {
        return {"No matching transcript lines",
                "Try clearing the search filter to view all segments.", false};
    }
    return {"No transcript segments yet",
            "Start live capture to record meeting audio locally and inspect the full bilingual "
            "history here.",
            !isRunning};
}

std::optional<ScrollTarget> scrollTarget(ScrollTrigger trigger, bool autoScroll,
                                         std::string_view searchText, bool liveItemShown,
                                         const std::vector<TranscriptSegment>& filtered) {
    if (!autoScroll || !searchText.empty()) {
        return std::nullopt;
    }
    // A changed translation concerns the live card alone, so without that card the list stays put.
    // The move is not animated, unlike the one for a new line.
    if (trigger == ScrollTrigger::translationChanged) {
        if (!liveItemShown) {
            return std::nullopt;
        }
        return ScrollTarget{std::string(kLiveAnchor), false};
    }
    // The live card comes after the stored ones, so it wins: three lines and a live one give
    // kLiveAnchor, three lines alone give the third one's id, and a cleared session gives nothing.
    if (liveItemShown) {
        return ScrollTarget{std::string(kLiveAnchor), true};
    }
    if (!filtered.empty()) {
        return ScrollTarget{filtered.back().id().text(), true};
    }
    return std::nullopt;
}

}  // namespace orvane::history
