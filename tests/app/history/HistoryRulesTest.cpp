/*
 * Tests the rules behind the history window as free functions, mostly through tables of inputs and
 * expected results. Filtering and the live line's visibility trim the search first, while the
 * empty state and scrolling look at the raw search, so a search of spaces filters nothing and yet
 * counts as a search there. The clock test changes the time zone of the whole process and puts it
 * back at the end.
 */
#include "Orvane/history/HistoryRules.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <ctime>

#include "tests/app/history/HistoryTestSupport.h"

namespace orvane::history {
namespace {

using testing::segment;

// Reduces segments to their original texts in order, so a filter result can be compared with plain
// strings although each segment has a random id.
std::vector<std::string> originals(const std::vector<TranscriptSegment>& segments) {
    std::vector<std::string> texts;
    for (const auto& s : segments) {
        texts.push_back(s.original());
    }
    return texts;
}

TEST(HistoryRules, filterTrimsAndLowerCasesAndMatchesEitherText) {
    const std::vector<TranscriptSegment> segments = {
        segment("Hello Team", "你好团队"), segment("Budget review", "Revue du budget"),
        segment("Café opens", ""), segment("ÉCOLE", "ＡＢＣ")};
    struct Case {
        std::string search;
        std::vector<std::string> kept;
    };
    // A match may be in either text: “REVUE” keeps “Budget review” through its translation alone.
    // Trimming covers the wide space U+3000 as well as tabs and newlines.
    const std::vector<Case> cases = {
        {"", {"Hello Team", "Budget review", "Café opens", "ÉCOLE"}},
        {"   \t\n", {"Hello Team", "Budget review", "Café opens", "ÉCOLE"}},
        {"\u3000TEAM ", {"Hello Team"}},
        {"团队", {"Hello Team"}},
        {"REVUE", {"Budget review"}},
        {"école", {"ÉCOLE"}},
        {"cafe", {}},           // accents stay significant
        {"abc", {}},            // so does width
        {"ａｂｃ", {"ÉCOLE"}},  // full-width lower-cases within its own width
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(originals(filterSegments(segments, c.search)), c.kept) << "search: " << c.search;
    }
}

// The byte loop that lower-cases ASCII and CJK lines gives what full Unicode lower-casing gives,
// at the edges of the blocks it treats as caseless too.
TEST(HistoryRules, searchableTextIsFullUnicodeLowerCasing) {
    for (const std::string text :
         {"Plain ASCII, 123!", "你好，团队。明天？", "ÉCOLE Café", "ＡＢＣ｛Ｚ｝ｚ", "＠［｀",
          "한국어 ＨＥＬＬＯ", "Ⓐ circled", "ΑΒΓ Σ", "\xe2\x80\x94 dash \xe2\x81\xaf", "bad \xc3(",
          "\xf0\x90\x90\x80 deseret", "\xea\x99\x80 cyrillic ext"}) {
        // Qt decodes, lower-cases and encodes the text again. For the malformed bytes in “bad
        // \xc3(” this puts in a replacement character, so passing the bytes through unchanged
        // would fail here.
        const std::string reference =
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                .toLower()
                .toStdString();
        EXPECT_EQ(searchableText(text), reference) << text;
    }
}

TEST(HistoryRules, liveItemIsShownUnlessBlankStoredOrFilteredOut) {
    const std::vector<TranscriptSegment> stored = {segment("first line", "erste Zeile")};
    struct Case {
        std::vector<TranscriptSegment> segments;
        std::string live, liveTranslation, search;
        bool shown;
    };
    const std::vector<Case> cases = {
        {stored, "", "", "", false},
        {stored, " \n ", "", "", false},
        {stored, "  first line ", "", "", false},  // already stored, compared trimmed
        {stored, "First line", "", "", true},      // the repeat test is exact
        {{}, "  talking now ", "", "", true},
        {stored, "talking now", "", "   ", true},  // a blank search filters nothing
        {stored, "talking now", "", "TALKING", true},
        {stored, "talking now", "gerade reden", "reden", true},  // only the translation matches
        {stored, "talking now", "gerade reden", "zzz", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasLiveItem(c.segments, c.live, c.liveTranslation, c.search), c.shown)
            << "live '" << c.live << "' search '" << c.search << "'";
    }
}

TEST(HistoryRules, enablementLooksAtRawTexts) {
    const std::vector<TranscriptSegment> none;
    const std::vector<TranscriptSegment> one = {segment("a")};
    struct Case {
        // A reference, so the lists named in the table must outlive it.
        const std::vector<TranscriptSegment>& segments;
        std::string live;
        bool audio, text, clear;
    };
    // Two spaces of live text enable both actions. Recorded audio without any text enables
    // clearing but not the text actions.
    const std::vector<Case> cases = {
        {none, "", false, false, false},   {none, "  ", false, true, true},
        {none, "", true, false, true},     {one, "", false, true, true},
        {none, "live", false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canUseText(c.segments, c.live), c.text);
        EXPECT_EQ(canClear(c.segments, c.live, c.audio), c.clear);
    }
}

TEST(HistoryRules, cardCopyTextAddsTranslationOnItsOwnLineOnlyWhenPresent) {
    // Both parts are copied untrimmed, and a translation of a single space still counts as
    // present.
    EXPECT_EQ(cardCopyText(" hello ", "hallo"), " hello \nhallo");
    EXPECT_EQ(cardCopyText("hello", ""), "hello");
    EXPECT_EQ(cardCopyText("hello", " "), "hello\n ");
}

TEST(HistoryRules, emptyStateFollowsRawSearchAndRunning) {
    EXPECT_EQ(emptyState("", false).title, "No transcript segments yet");
    EXPECT_TRUE(emptyState("", false).showsStartButton);
    EXPECT_FALSE(emptyState("", true).showsStartButton);
    // Two spaces count as a search here, although the filter would treat them as none.
    const EmptyState searching = emptyState("  ", false);
    EXPECT_EQ(searching.title, "No matching transcript lines");
    EXPECT_EQ(searching.body, "Try clearing the search filter to view all segments.");
    EXPECT_FALSE(searching.showsStartButton);
}

TEST(HistoryRules, scrollFollowsOnlyWithAutoScrollAndNoSearchAtAll) {
    const std::vector<TranscriptSegment> filtered = {segment("a"), segment("b")};
    // Segment ids are random, so the expected target is read from the segment itself.
    const std::string lastId = filtered.back().id().text();
    using T = ScrollTrigger;
    struct Case {
        T trigger;
        bool autoScroll;
        std::string search;
        bool live;
        std::vector<TranscriptSegment> filtered;
        std::optional<std::string> target;
        bool animated;
    };
    // A change in count goes to the live card if there is one, else to the last filtered card, and
    // animates. A changed translation goes to the live card without animation, or nowhere.
    const std::vector<Case> cases = {
        {T::segmentCountChanged, true, "", true, filtered, "live-anchor", true},
        {T::segmentCountChanged, true, "", false, filtered, lastId, true},
        {T::segmentCountChanged, true, "", false, {}, std::nullopt, false},  // cleared
        {T::segmentCountChanged, false, "", true, filtered, std::nullopt, false},
        {T::segmentCountChanged, true, " ", true, filtered, std::nullopt, false},
        {T::segmentCountChanged, true, "b", false, filtered, std::nullopt, false},
        {T::translationChanged, true, "", true, filtered, "live-anchor", false},
        {T::translationChanged, true, "", false, filtered, std::nullopt, false},
        {T::translationChanged, true, " ", true, filtered, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto target = scrollTarget(c.trigger, c.autoScroll, c.search, c.live, c.filtered);
        // Leaves the test on a mismatch, so the expected target is read below just when it holds a
        // value.
        ASSERT_EQ(target.has_value(), c.target.has_value());
        if (target) {
            EXPECT_EQ(target->cardId, *c.target);
            EXPECT_EQ(target->animated, c.animated);
        }
    }
}

TEST(HistoryRules, cardTimeIsLocalTwentyFourHourClock) {
    const char* previous = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer that getenv returned. After this the
    // pointer serves just to tell whether the variable was set.
    const std::string saved = previous ? previous : "";
    setenv("TZ", "Asia/Tokyo", 1);
    // Makes the C library take up the new zone.
    tzset();
    // 2024-05-01 04:05:09 UTC is 13:05:09 in Tokyo.
    const auto instant =
        std::chrono::sys_seconds{std::chrono::seconds{1714536309}} + std::chrono::milliseconds(900);
    // The extra 900 ms are cut off; rounding would give 13:05:10.
    EXPECT_EQ(cardTimeText(instant), "13:05:09");
    setenv("TZ", "UTC", 1);
    tzset();
    // The same instant now reads differently, so the zone must be looked up at each call and not
    // remembered from the first.
    EXPECT_EQ(cardTimeText(instant), "04:05:09");
    // An unset TZ means the system's zone while an empty one means UTC, so the variable is removed
    // again if it was not there before.
    if (previous) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
}  // namespace orvane::history
