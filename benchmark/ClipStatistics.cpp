/*
 * Scores recognitions and condenses them into report rows. A run becomes a sample through
 * packSample or failedPackSample, and summarizeClips later looks up the collected samples by clip
 * id. The optional error on a sample links the two stages: a sample that carries one still counts
 * as a run but is left out of the medians and extremes. Figures are rounded when a sample is made
 * and again when a summary is.
 */
#include "benchmark/ClipStatistics.h"

#include <algorithm>

#include "benchmark/BenchmarkMetrics.h"

namespace orvane::benchmark {
namespace {

// Looks up without inserting, unlike operator[], so it works on a const map. The result is a copy
// the caller may change or move from.
template <typename Map, typename Value>
Value valueOr(const Map& map, const std::string& key, Value fallback) {
    auto found = map.find(key);
    return found == map.end() ? fallback : found->second;
}

// An empty list gives 0 because dereferencing min_element's end iterator would be undefined; a
// clip whose runs all failed gets here with no values.
double smallest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}
double largest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

}  // namespace

double scoreHypothesis(const CorpusClip& clip, const std::string& hypothesis) {
    return clip.metric == "cer" ? BenchmarkMetrics::cer(clip.reference, hypothesis)
                                : BenchmarkMetrics::wer(clip.reference, hypothesis);
}

ClipRunSample packSample(const CorpusClip& clip, double audioDurationSec, std::int64_t runIndex,
                         const std::string& text, double firstPartialMs, double wallMs) {
    ClipRunSample sample;
    sample.runIndex = runIndex;
    sample.onDevice = true;
    // The real-time factor is processing time over audio time: 2500 ms for 10 s of audio gives
    // 2500 / 10000 = 0.25. A zero or negative duration gives 0 instead of a division.
    sample.rtf = audioDurationSec > 0 ? roundTo(wallMs / (audioDurationSec * 1000), 4) : 0;
    if (text.empty()) {
        // An empty transcript counts as fully wrong, and the error text keeps it out of the
        // summary's statistics, though its timings are still recorded below.
        sample.errorRate = 1;
        sample.error = "empty_transcript";
    } else {
        sample.errorRate = roundTo(scoreHypothesis(clip, text), 4);
    }
    sample.hypothesisChars = BenchmarkMetrics::graphemeCount(text);
    sample.wallMs = roundTo(wallMs, 1);
    sample.ttfsMs = roundTo(firstPartialMs, 1);
    return sample;
}

ClipRunSample failedPackSample(std::int64_t runIndex, std::string error) {
    ClipRunSample sample;
    sample.runIndex = runIndex;
    sample.onDevice = true;
    sample.errorRate = 1;
    sample.error = std::move(error);
    return sample;
}

std::vector<ClipSummary> summarizeClips(const std::vector<CorpusClip>& clips,
                                        const ClipResults& results) {
    std::vector<ClipSummary> summaries;
    for (const auto& clip : clips) {
        auto samples = valueOr(results.samplesByClip, clip.id, std::vector<ClipRunSample>{});
        std::vector<double> errorRates, wallTimes, firstTextTimes, realTimeFactors;
        for (const auto& sample : samples) {
            // Tests whether an error is present, not its text, so the four lists stay the same
            // length and hold successful runs alone.
            if (sample.error) {
                continue;
            }
            errorRates.push_back(sample.errorRate);
            wallTimes.push_back(sample.wallMs);
            firstTextTimes.push_back(sample.ttfsMs);
            realTimeFactors.push_back(sample.rtf);
        }
        ClipSummary summary;
        summary.id = clip.id;
        summary.locale = clip.locale;
        summary.metric = clip.metric;
        summary.audioDurationSec = roundTo(valueOr(results.durationByClip, clip.id, 0.0), 3);
        summary.runs = static_cast<std::int64_t>(samples.size());
        // What the loop skipped is the number of failures: 5 samples with 3 error rates kept give
        // 2 errors.
        summary.errorCount = summary.runs - static_cast<std::int64_t>(errorRates.size());
        summary.onDevice = valueOr(results.onDeviceByClip, clip.id, false);
        summary.medianErrorRate = roundTo(BenchmarkMetrics::median(errorRates), 4);
        summary.minErrorRate = roundTo(smallest(errorRates), 4);
        summary.maxErrorRate = roundTo(largest(errorRates), 4);
        summary.medianWallMs = roundTo(BenchmarkMetrics::median(wallTimes), 1);
        summary.p95WallMs = roundTo(BenchmarkMetrics::percentile(wallTimes, 0.95), 1);
        summary.minWallMs = roundTo(smallest(wallTimes), 1);
        summary.maxWallMs = roundTo(largest(wallTimes), 1);
        summary.medianTtfsMs = roundTo(BenchmarkMetrics::median(firstTextTimes), 1);
        summary.medianRtf = roundTo(BenchmarkMetrics::median(realTimeFactors), 4);
        summary.sampleHypothesis = valueOr(results.hypothesisByClip, clip.id, std::string());
        // The samples are moved last, after their count has been read; they are a local copy, so
        // the caller's results stay intact.
        summary.samples = std::move(samples);
        summaries.push_back(std::move(summary));
    }
    return summaries;
}

}  // namespace orvane::benchmark
