#pragma once
// The benchmark's corpus (input) and report (output) documents. Plain values; JSON keys are the
// field names. Reading is strict: a missing required key or a wrong JSON type fails.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace orvane::benchmark {

struct CorpusClip {
    std::string id;
    std::string locale;
    std::string metric;  // exactly "cer" scores by character error rate, anything else by words
    std::string voice;
    std::int64_t rateWpm = 0;
    std::optional<double> addNoiseSnrDb;
    std::string reference;
};

struct CorpusFile {
    using Clip = CorpusClip;
    std::int64_t schemaVersion = 0;
    std::string corpusVersion;
    std::int64_t sampleRateHz = 0;
    std::int64_t channels = 0;
    std::vector<Clip> clips;

    // Parses a corpus document; the error's description says what was wrong.
    static Result<CorpusFile> parse(const std::string& json);
    static Result<CorpusFile> load(const std::filesystem::path& path);
    // A clip's audio lives in the "wav" folder beside the corpus file, named "<id>.wav".
    static std::filesystem::path audioPath(const std::filesystem::path& corpusPath,
                                           const Clip& clip);
};

struct ClipRunSample {
    std::int64_t runIndex = 0;
    double wallMs = 0;
    double ttfsMs = 0;
    double rtf = 0;
    double errorRate = 1;
    std::int64_t hypothesisChars = 0;
    bool onDevice = false;
    std::optional<std::string> error;
};

struct ClipSummary {
    std::string id;
    std::string locale;
    std::string metric;
    double audioDurationSec = 0;
    std::int64_t runs = 0;
    std::int64_t errorCount = 0;
    bool onDevice = false;
    double medianErrorRate = 0;
    double minErrorRate = 0;
    double maxErrorRate = 0;
    double medianWallMs = 0;
    double p95WallMs = 0;
    double minWallMs = 0;
    double maxWallMs = 0;
    double medianTtfsMs = 0;
    double medianRtf = 0;
    std::string sampleHypothesis;
    std::vector<ClipRunSample> samples;
};

struct EngineBenchSummary {
    std::string id;
    std::string displayName;
    bool available = true;
    std::string versionInfo;
    double coldInitMs = 0;
    double peakRssMB = 0;
    std::vector<ClipSummary> clips;
    // The pack-check helper's trial before the load; none in reports that predate it.
    std::optional<double> packCheckMs;
};

struct CorePipelineBench {
    std::int64_t runs = 0;
    double wavExportMedianMs = 0;
    double m4aExportMedianMs = 0;
    double docxExportMedianMs = 0;
    double startRssMB = 0;
    double peakRssMB = 0;
    double endRssMB = 0;
};

struct BenchmarkOutput {
    std::string generatedAtIso;
    std::string engine;
    std::string corpusVersion;
    std::int64_t runsPerClip = 0;
    std::string speechAuthStatus;
    std::vector<ClipSummary> clips;
    std::optional<EngineBenchSummary> packA;
    CorePipelineBench corePipeline;

    // Pretty-printed JSON with every object's keys in ascending order. Fails on a figure that
    // is not finite, which JSON cannot carry.
    Result<std::string> toJson() const;
    static Result<BenchmarkOutput> parse(const std::string& json);
};

// round(x * 10^places) / 10^places, halves away from zero.
double roundTo(double value, int places);

// The current time as ISO 8601 in UTC to the second, e.g. "2026-12-31T08:00:00Z".
std::string isoTimestampNow();

}  // namespace orvane::benchmark
