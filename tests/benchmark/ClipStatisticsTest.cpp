/*
 * Pins the arithmetic that turns a transcription run into a rounded sample and a clip's samples
 * into one summary. The helpers build a corpus clip and a successful run from just the values a
 * test varies. Scoring and packing are checked first on single hypotheses; the last test then
 * feeds hand-made samples, keyed by clip id, through the summary, so its expected figures don't
 * depend on the scorer.
 */
#include <gtest/gtest.h>

#include "benchmark/ClipStatistics.h"

using namespace orvane::benchmark;

namespace {
CorpusClip clip(std::string id, std::string metric, std::string reference) {
    return CorpusClip{std::move(id), "en-US",      std::move(metric),   "v",
                      160,           std::nullopt, std::move(reference)};
}
// Time to first text is half the wall time and the real-time factor a thousandth of it, so the
// summary's medians for both follow from the wall times: a median wall of 200 gives 100 and 0.2.
ClipRunSample ok(std::int64_t run, double wall, double errorRate) {
    return ClipRunSample{run, wall, wall / 2, wall / 1000, errorRate, 5, true, std::nullopt};
}
}  // namespace

TEST(ClipStatistics, onlyExactCerScoresByCharacters) {
    EXPECT_DOUBLE_EQ(scoreHypothesis(clip("a", "cer", "abc"), "abd"), 1.0 / 3);
    // The metric name is case-sensitive: "CER" falls back to words, where the single word is
    // wrong, giving 1 instead of 1/3.
    EXPECT_DOUBLE_EQ(scoreHypothesis(clip("a", "CER", "abc"), "abd"), 1.0);
    // One inserted word against two reference words gives 1/2.
    EXPECT_DOUBLE_EQ(scoreHypothesis(clip("a", "wer", "the cat"), "the the cat"), 0.5);
}

TEST(ClipStatistics, packSamplesRoundTheirFiguresAndFlagEmptyText) {
    // One of two words is wrong, hence 0.5. The factor is 1000.04 ms over 2 s, 0.50002 before
    // rounding.
    auto sample =
        packSample(clip("a", "wer", "hello world"), 2.0, 3, "hello word", 123.456, 1000.04);
    EXPECT_EQ(sample.runIndex, 3);
    EXPECT_TRUE(sample.onDevice);
    EXPECT_DOUBLE_EQ(sample.wallMs, 1000.0);
    EXPECT_DOUBLE_EQ(sample.ttfsMs, 123.5);
    EXPECT_DOUBLE_EQ(sample.rtf, 0.5);
    EXPECT_DOUBLE_EQ(sample.errorRate, 0.5);
    EXPECT_EQ(sample.hypothesisChars, 10);
    EXPECT_FALSE(sample.error.has_value());

    auto empty = packSample(clip("a", "wer", "hello"), 0.0, 1, "", 5, 10);
    EXPECT_EQ(empty.error, "empty_transcript");
    EXPECT_DOUBLE_EQ(empty.errorRate, 1);
    EXPECT_DOUBLE_EQ(empty.rtf, 0);  // no duration, no real-time factor
    EXPECT_DOUBLE_EQ(empty.wallMs, 10);

    auto failed = failedPackSample(2, "boom");
    EXPECT_EQ(failed.error, "boom");
    EXPECT_DOUBLE_EQ(failed.errorRate, 1);
    EXPECT_DOUBLE_EQ(failed.wallMs, 0);
}

TEST(ClipStatistics, summariesSkipFailedSamplesAndKeepCorpusOrder) {
    std::vector<CorpusClip> clips{clip("b", "wer", "x"), clip("a", "wer", "y"),
                                  clip("none", "wer", "z")};
    ClipResults results;
    results.durationByClip = {{"b", 1.23456}, {"a", 0}};
    // The wall times are out of order, so the percentiles depend on sorting. Counting the failed
    // run would pull the minimum wall time to 0 and the median error rate to 0.75.
    results.samplesByClip["b"] = {ok(1, 100, 0.5), ClipRunSample{2, 0, 0, 0, 1, 0, false, "x"},
                                  ok(3, 300, 0.25), ok(4, 200, 1.0)};
    results.samplesByClip["a"] = {ClipRunSample{1, 0, 0, 0, 1, 0, false, "speech_auth_denied"}};
    results.hypothesisByClip["b"] = "first";
    results.onDeviceByClip["b"] = true;

    auto summaries = summarizeClips(clips, results);
    ASSERT_EQ(summaries.size(), 3u);
    EXPECT_EQ(summaries[0].id, "b");
    EXPECT_EQ(summaries[1].id, "a");
    const auto& b = summaries[0];
    EXPECT_DOUBLE_EQ(b.audioDurationSec, 1.235);
    EXPECT_EQ(b.runs, 4);
    EXPECT_EQ(b.errorCount, 1);
    EXPECT_TRUE(b.onDevice);
    EXPECT_DOUBLE_EQ(b.medianErrorRate, 0.5);
    EXPECT_DOUBLE_EQ(b.minErrorRate, 0.25);
    EXPECT_DOUBLE_EQ(b.maxErrorRate, 1.0);
    EXPECT_DOUBLE_EQ(b.medianWallMs, 200);
    // Interpolated between the sorted successes 100, 200 and 300: position 0.95 * 2 = 1.9 gives
    // 200 + 0.9 * 100.
    EXPECT_DOUBLE_EQ(b.p95WallMs, 290);
    EXPECT_DOUBLE_EQ(b.minWallMs, 100);
    EXPECT_DOUBLE_EQ(b.maxWallMs, 300);
    EXPECT_DOUBLE_EQ(b.medianTtfsMs, 100);
    EXPECT_DOUBLE_EQ(b.medianRtf, 0.2);
    EXPECT_EQ(b.sampleHypothesis, "first");
    EXPECT_EQ(b.samples.size(), 4u);

    // Every sample failed: every statistic is 0.
    const auto& a = summaries[1];
    EXPECT_EQ(a.runs, 1);
    EXPECT_EQ(a.errorCount, 1);
    EXPECT_FALSE(a.onDevice);
    for (double figure : {a.medianErrorRate, a.minErrorRate, a.maxErrorRate, a.medianWallMs,
                          a.p95WallMs, a.minWallMs, a.maxWallMs, a.medianTtfsMs, a.medianRtf}) {
        EXPECT_DOUBLE_EQ(figure, 0);
    }
    // This clip has no entry in any of the maps, yet still gets a summary.
    EXPECT_EQ(summaries[2].runs, 0);
    EXPECT_EQ(summaries[2].sampleHypothesis, "");
}
