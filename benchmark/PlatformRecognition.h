#pragma once
// The benchmark's use of the system speech recognizer: a blocking authorisation request and a
// blocking recognition of one clip file. Called on the benchmark's background thread only.

#include <filesystem>
#include <string>

#include "benchmark/BenchmarkRecords.h"
#include "platform/speech/SpeechRecognizer.h"

namespace orvane::benchmark {

// The authorisation status, asked for first (waiting at most 15 s) when not yet determined.
speech::AuthorizationStatus requestSpeechAuthSync();
std::string authorizationText(speech::AuthorizationStatus status);

struct PlatformRecognition {
    ClipRunSample sample;
    std::string text;
};

// One recognition of `wavPath`, waiting at most max(2.5 × duration, 20 s) for its final result.
PlatformRecognition recognizeClipSystemSync(
    const CorpusClip& clip, const std::filesystem::path& wavPath, double audioDurationSec,
    std::int64_t runIndex, bool authorized,
    const speech::SpeechRecognizerFactory& makeRecognizer = speech::makeSystemSpeechRecognizer);

}  // namespace orvane::benchmark
