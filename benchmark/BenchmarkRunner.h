#pragma once
// The command-line benchmark: recognises every clip of a corpus several times with the system
// recognizer and, when the model pack is installed, with the model-pack engine; times the export
// pipeline; writes the JSON report. Runs on one background thread, which it blocks while it
// waits for recognitions and exports.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "benchmark/BenchmarkRecords.h"
#include "platform/base/Result.h"
#include "platform/speech/SpeechRecognizer.h"

namespace orvane::benchmark {

// One file transcription by the model-pack engine (timings in milliseconds).
struct PackTranscription {
    std::string text;
    double firstPartialMs = 0;
    double wallMs = 0;
};

class PackTranscriber {
  public:
    virtual ~PackTranscriber() = default;
    // Tries the pack in the pack-check helper, timed apart from the load.
    virtual Status checkPack() { return success(); }
    // Loads the recognizer and the detector: the cold initialisation.
    virtual Status load() { return success(); }
    virtual Result<PackTranscription> transcribeFile(const std::filesystem::path& file,
                                                     const std::string& localeIdentifier) = 0;
    virtual void stop() = 0;
};

// What the runner measures, so tests can swap in failing parts.
struct BenchmarkEnvironment {
    std::function<bool()> isPackReady;
    // Creates the engine with the installed pack; the runner then checks and loads it.
    std::function<Result<std::unique_ptr<PackTranscriber>>()> makePackEngine;
    std::function<std::string()> packVersionInfo;
    std::function<CorePipelineBench(std::int64_t runs, double startRss, double& peakRss)>
        corePipeline;
    speech::SpeechRecognizerFactory makeRecognizer;

    // The real recognizer, model-pack engine and export pipeline.
    static BenchmarkEnvironment standard();
};

namespace BenchmarkRunner {
// `args` is the command line without the executable path. Returns the exit status: 0 after the
// report was written, 1 when the corpus cannot be read or the report cannot be written, 2 for
// missing arguments (with the usage line on standard error).
int run(const std::vector<std::string>& args,
        const BenchmarkEnvironment& environment = BenchmarkEnvironment::standard());
}  // namespace BenchmarkRunner

}  // namespace orvane::benchmark
