/*
 * Pins the arithmetic behind the benchmark's figures. Text is split into word or character tokens,
 * edit distance compares two token lists, and the error rates divide that distance by the
 * reference's token count. Percentiles, resident memory and grapheme counts are checked on their
 * own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "benchmark/BenchmarkMetrics.h"

using namespace orvane::benchmark;
using Tokens = std::vector<std::string>;

TEST(BenchmarkMetrics, tokenizersFollowTheirCharacterClasses) {
    struct Case {
        const char* text;
        Tokens words;
        Tokens chars;
    };
    // The \xFF literal is closed before "b" because a hex escape takes every hex digit that
    // follows, and b is one.
    const Case cases[] = {
        {"Rock 'n' Roll", {"rock", "'n'", "roll"}, {"r", "o", "c", "k", "n", "r", "o", "l", "l"}},
        {"e-mail", {"e", "mail"}, {"e", "m", "a", "i", "l"}},
        {"don\u2019t", {"don", "t"}, {"d", "o", "n", "t"}},
        {"3.5", {"3", "5"}, {"3", "5"}},
        {"?!, ...", {}, {}},
        {"'", {"'"}, {}},  // the ASCII apostrophe is a word token but never a character token
        {"\u4F60\u597D \u4E16\u754C",
         {"\u4F60\u597D", "\u4E16\u754C"},
         {"\u4F60", "\u597D", "\u4E16", "\u754C"}},
        {"\u00C9COLE", {"\u00E9cole"}, {"\u00E9", "c", "o", "l", "e"}},
        {"e\u0301", {"e\u0301"}, {"e", "\u0301"}},  // scalars, not graphemes
        {"\u0130", {"i\u0307"}, {"i", "\u0307"}},   // full lower-case mapping, no locale
        {"a\xFF"
         "b",
         {"a", "b"},
         {"a", "b"}},  // broken UTF-8 separates, never throws
        {"tab\there\nnew\u00A0line",
         {"tab", "here", "new", "line"},
         {"t", "a", "b", "h", "e", "r", "e", "n", "e", "w", "l", "i", "n", "e"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BenchmarkMetrics::tokenizeWords(c.text), c.words) << c.text;
        EXPECT_EQ(BenchmarkMetrics::tokenizeChars(c.text), c.chars) << c.text;
    }
}

TEST(BenchmarkMetrics, errorRatesCountEditsOverReferenceTokens) {
    struct Case {
        const char* reference;
        const char* hypothesis;
        double wer;
        double cer;
    };
    // For "the the cat" against "the cat", one extra word over 2 gives 0.5, and three extra
    // letters over 6 also give 0.5. A reference without tokens cannot be a divisor: the rate is 0
    // if the hypothesis has none either, otherwise 1.
    const Case cases[] = {
        {"", "", 0, 0},
        {"", "hello", 1, 1},
        {"two words", "", 1, 1},
        {"Hello, world!", "hello   world", 0, 0},
        {"the cat", "the the cat", 0.5, 0.5},
        {"abc", "abd", 1, 1.0 / 3},
        {"a b", "ab", 1, 0},
        {"!!!", "", 0, 0},
        {"...", "words", 1, 1},
        {"one", "one two three", 2, 8.0 / 3},  // insertions can pass 1
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(BenchmarkMetrics::wer(c.reference, c.hypothesis), c.wer)
            << c.reference << " / " << c.hypothesis;
        EXPECT_DOUBLE_EQ(BenchmarkMetrics::cer(c.reference, c.hypothesis), c.cer)
            << c.reference << " / " << c.hypothesis;
    }
}

// The unit of an edit is one list element: the whole words kitten and sitting differ by one
// substitution, their letters by two substitutions and one insertion.
TEST(BenchmarkMetrics, editDistanceHandlesEmptyListsAndAnyElementType) {
    EXPECT_EQ(BenchmarkMetrics::editDistance(std::vector<int>{1, 2}, std::vector<int>{}), 2);
    EXPECT_EQ(BenchmarkMetrics::editDistance(std::vector<int>{}, std::vector<int>{7}), 1);
    EXPECT_EQ(BenchmarkMetrics::editDistance(Tokens{"kitten"}, Tokens{"sitting"}), 1);
    std::vector<char> kitten{'k', 'i', 't', 't', 'e', 'n'};
    std::vector<char> sitting{'s', 'i', 't', 't', 'i', 'n', 'g'};
    EXPECT_EQ(BenchmarkMetrics::editDistance(kitten, sitting), 3);
    EXPECT_EQ(BenchmarkMetrics::editDistance(sitting, kitten), 3);
}

TEST(BenchmarkMetrics, percentileInterpolatesBetweenClosestRanks) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> values;
        double p;
        double expected;
    };
    // The rank is p times (count - 1): 0.95 * 3 = 2.85, so the result lies 0.85 of the way from 3
    // to 4, 3.85. A p outside 0 to 1 gives the nearest end, and NaN gives the smallest value.
    const Case cases[] = {
        {{}, 0.5, 0},          {{42}, 0, 42},
        {{42}, 0.73, 42},      {{1, 2, 3, 4}, 0.95, 3.85},
        {{3, 1, 2}, 0.5, 2},   {{1, 2, 3, 4}, 1.7, 4},
        {{1, 2, 3, 4}, -1, 1}, {{4, 3, 2, 1}, nan, 1},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(BenchmarkMetrics::percentile(c.values, c.p), c.expected, 1e-12) << c.p;
    }
    std::vector<double> unsorted{3, 1, 2};
    EXPECT_DOUBLE_EQ(BenchmarkMetrics::median(unsorted), 2);
    EXPECT_EQ(unsorted, (std::vector<double>{3, 1, 2}));  // the caller's list is untouched
    EXPECT_DOUBLE_EQ(BenchmarkMetrics::median({1, 2, 3, 4}), 2.5);
}

TEST(BenchmarkMetrics, residentMemoryGrowsWithTouchedPages) {
    double before = BenchmarkMetrics::currentRSSMB();
    ASSERT_GT(before, 0);
    // Filling 64 MiB with ones writes to every page, which makes them resident; the check asks for
    // only half of that growth.
    std::vector<char> block(64 << 20, 1);
    double after = BenchmarkMetrics::currentRSSMB();
    EXPECT_GT(after, before + 32);
    // Reading the block after the second measurement keeps it alive and in use until then.
    EXPECT_EQ(block[12345], 1);
}

TEST(BenchmarkMetrics, graphemeCountCountsPerceivedCharacters) {
    EXPECT_EQ(BenchmarkMetrics::graphemeCount(""), 0);
    EXPECT_EQ(BenchmarkMetrics::graphemeCount("abc"), 3);
    EXPECT_EQ(BenchmarkMetrics::graphemeCount("e\u0301"), 1);
    EXPECT_EQ(BenchmarkMetrics::graphemeCount("\u4F60\u597D"), 2);
    // Three scalars, two emoji held together by a zero-width joiner, form one grapheme.
    EXPECT_EQ(BenchmarkMetrics::graphemeCount("\U0001F469\u200D\U0001F4BB"), 1);
}
