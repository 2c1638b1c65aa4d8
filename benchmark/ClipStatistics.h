#pragma once
// Turning recognitions into report figures: one sample's error rate and timing figures, and the
// per-clip summaries over all runs. Pure functions, safe from any thread.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "benchmark/BenchmarkRecords.h"

namespace orvane::benchmark {

// "cer" (exactly) scores by characters; anything else by words.
double scoreHypothesis(const CorpusClip& clip, const std::string& hypothesis);

// A model-pack sample from a finished file transcription (timings in milliseconds).
ClipRunSample packSample(const CorpusClip& clip, double audioDurationSec, std::int64_t runIndex,
                         const std::string& text, double firstPartialMs, double wallMs);
// A model-pack sample whose transcription failed with `error`.
ClipRunSample failedPackSample(std::int64_t runIndex, std::string error);

struct ClipResults {
    std::map<std::string, double> durationByClip;
    std::map<std::string, std::vector<ClipRunSample>> samplesByClip;
    std::map<std::string, std::string> hypothesisByClip;
    std::map<std::string, bool> onDeviceByClip;
};

// One summary per corpus clip, in corpus order; failed samples enter no statistic.
std::vector<ClipSummary> summarizeClips(const std::vector<CorpusClip>& clips,
                                        const ClipResults& results);

}  // namespace orvane::benchmark
