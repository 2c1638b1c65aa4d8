/*
 * Drives one whole benchmark, from the command line to the written report. After loading the
 * corpus it asks for speech authorization, prepares the pack engine if there is one, lets each
 * engine transcribe the clips in every run, then summarizes, runs the export pipeline and writes
 * the JSON. Results sit in two ClipResults, one per engine, with maps keyed by clip id. A pack
 * that cannot be prepared only leaves its section out of the report. Two memory peaks are carried
 * along: peakRss for everything and packPeakRss for the pack's section.
 */
#include "benchmark/BenchmarkRunner.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>

#include "benchmark/BenchmarkArguments.h"
#include "benchmark/BenchmarkMetrics.h"
#include "benchmark/ClipStatistics.h"
#include "benchmark/PlatformRecognition.h"
#include "platform/audio/AudioFile.h"

namespace orvane::benchmark {
namespace {

constexpr const char* kPackId = "sherpa_pack_a_sensevoice";
constexpr const char* kPackDisplayName =
    "Orvane v0.2 Pack A (SenseVoice-Small int8 + Silero VAD v5)";
// The system recognizer behind the report's "clips".
constexpr const char* kPlatformEngine = "pocketsphinx_on_device";

// Gives 0 when the audio cannot be opened, so the benchmark carries on. The rate is held at 1 or
// more to keep the division defined; a length of 48000 at 16000 gives 3.0 seconds.
double audioDurationSeconds(const std::filesystem::path& path) {
    auto file = audio::AudioFile::openForReading(path);
    if (!file.ok()) {
        return 0;
    }
    double rate = std::max(file.value()->fileFormat().sampleRate, 1.0);
    return static_cast<double>(file.value()->length()) / rate;
}

Status writeReport(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return Error{"OrvaneBenchmark", 4, "cannot open " + path + " for writing"};
    }
    out << text;
    // Closed before the check because buffered bytes may reach the disk only now; a full disk
    // would otherwise go unnoticed.
    out.close();
    if (!out) {
        return Error{"OrvaneBenchmark", 4, "cannot write " + path};
    }
    return success();
}

// Exists only for a pack that passed both its check and its load, and owns the engine.
struct PackRun {
    std::unique_ptr<PackTranscriber> engine;
    double packCheckMs = 0;
    double coldInitMs = 0;
};

// Runs `step` and gives its wall time in milliseconds, or none when it failed.
std::optional<double> timed(const std::function<Status()>& step) {
    // The steady clock does not jump when the system time is adjusted.
    const auto start = std::chrono::steady_clock::now();
    if (!step().ok()) {
        return std::nullopt;
    }
    return roundTo(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
        1);
}

// Gives none when any stage fails, and the two peaks are changed only on success. A failed engine
// is destroyed with the local that owns it.
std::optional<PackRun> preparePack(const BenchmarkEnvironment& environment, double startRss,
                                   double& peakRss, double& packPeakRss) {
    // Calling an empty std::function throws, so each one is tested before use.
    if (!environment.isPackReady || !environment.isPackReady() || !environment.makePackEngine) {
        return std::nullopt;
    }
    auto engine = environment.makePackEngine();
    if (!engine.ok()) {
        return std::nullopt;  // the benchmark goes on with the system recognizer alone
    }
    PackRun run;
    run.engine = std::move(engine.value());
    // The helper's trial is timed apart, so coldInitMs is the recognizer's own load.
    const std::optional<double> checkMs = timed([&] { return run.engine->checkPack(); });
    // The load is tried only after the check succeeded; a failed check leaves loadMs empty as
    // well.
    const std::optional<double> loadMs =
        checkMs ? timed([&] { return run.engine->load(); }) : std::nullopt;
    if (!loadMs) {
        return std::nullopt;
    }
    run.packCheckMs = *checkMs;
    run.coldInitMs = *loadMs;
    double reading = BenchmarkMetrics::currentRSSMB();
    packPeakRss = std::max(startRss, reading);
    peakRss = std::max(peakRss, packPeakRss);
    return run;
}

}  // namespace

int BenchmarkRunner::run(const std::vector<std::string>& args,
                         const BenchmarkEnvironment& environment) {
    auto arguments = BenchmarkArguments::parse(args);
    if (!arguments) {
        std::cerr << kUsage << "\n";
        return 2;
    }
    auto corpus = CorpusFile::load(arguments->corpusPath);
    if (!corpus.ok()) {
        std::cerr << "ERROR: Unable to read corpus JSON at " << arguments->corpusPath << "\n";
        return 1;
    }
    const auto& clips = corpus.value().clips;
    const std::filesystem::path corpusPath = arguments->corpusPath;

    // Read before the pack is loaded, so the baseline excludes its memory.
    double startRss = BenchmarkMetrics::currentRSSMB();
    double peakRss = startRss;
    double packPeakRss = startRss;
    // A refusal does not end the run; it is handed to each recognition as authorized and named in
    // the report.
    auto authStatus = requestSpeechAuthSync();
    bool authorized = authStatus == speech::AuthorizationStatus::authorized;
    auto pack = preparePack(environment, startRss, peakRss, packPeakRss);

    ClipResults platform;
    ClipResults packResults;
    for (const auto& clip : clips) {
        platform.durationByClip[clip.id] =
            audioDurationSeconds(CorpusFile::audioPath(corpusPath, clip));
        // Gives every clip an entry even if no run adds a sample. Clips sharing an id would share
        // one list, so ids need to be unique.
        platform.samplesByClip[clip.id] = {};
        packResults.samplesByClip[clip.id] = {};
        packResults.onDeviceByClip[clip.id] = true;
    }
    packResults.durationByClip = platform.durationByClip;

    // Runs form the outer loop, so the repeats of a clip are spread over the session instead of
    // following each other directly.
    for (std::int64_t run = 1; run <= arguments->runs; ++run) {
        for (const auto& clip : clips) {
            auto wav = CorpusFile::audioPath(corpusPath, clip);
            double duration = platform.durationByClip[clip.id];
            auto recognition = recognizeClipSystemSync(clip, wav, duration, run, authorized,
                                                       environment.makeRecognizer);
            platform.samplesByClip[clip.id].push_back(recognition.sample);
            // Keeps the first text that is not empty; if run 1 gives nothing and run 2 gives
            // "hello", "hello" is kept. The pack follows the same rule below.
            if (!platform.hypothesisByClip.contains(clip.id) && !recognition.text.empty()) {
                platform.hypothesisByClip[clip.id] = recognition.text;
            }
            // Overwritten in each run, so the last one decides.
            platform.onDeviceByClip[clip.id] = recognition.sample.onDevice;
            peakRss = std::max(peakRss, BenchmarkMetrics::currentRSSMB());

            if (pack) {
                auto transcription = pack->engine->transcribeFile(wav, clip.locale);
                ClipRunSample sample;
                std::string text;
                if (transcription.ok()) {
                    text = transcription.value().text;
                    sample =
                        packSample(clip, duration, run, text, transcription.value().firstPartialMs,
                                   transcription.value().wallMs);
                } else {
                    // A failure still adds a sample, so each clip ends with one pack sample per
                    // run.
                    sample = failedPackSample(run, transcription.error().description);
                }
                packResults.samplesByClip[clip.id].push_back(sample);
                if (!packResults.hypothesisByClip.contains(clip.id) && !text.empty()) {
                    packResults.hypothesisByClip[clip.id] = text;
                }
                // One reading serves both peaks, which keeps packPeakRss from exceeding peakRss.
                double reading = BenchmarkMetrics::currentRSSMB();
                peakRss = std::max(peakRss, reading);
                packPeakRss = std::max(packPeakRss, reading);
            }
        }
    }

    BenchmarkOutput output;
    output.clips = summarizeClips(clips, platform);
    if (pack) {
        EngineBenchSummary summary;
        summary.id = kPackId;
        summary.displayName = kPackDisplayName;
        summary.available = true;
        summary.versionInfo = environment.packVersionInfo ? environment.packVersionInfo() : "";
        summary.coldInitMs = pack->coldInitMs;
        summary.packCheckMs = pack->packCheckMs;
        summary.peakRssMB = roundTo(packPeakRss, 1);
        summary.clips = summarizeClips(clips, packResults);
        // The engine is stopped and destroyed before the export pipeline starts, so the exports
        // are not timed with it loaded.
        pack->engine->stop();
        pack->engine.reset();
        output.packA = std::move(summary);
    }
    // Without a pipeline function the report carries the default zeros. peakRss is passed by
    // reference and may be changed by the call.
    if (environment.corePipeline) {
        output.corePipeline = environment.corePipeline(arguments->runs, startRss, peakRss);
    }
    output.generatedAtIso = isoTimestampNow();
    output.engine = kPlatformEngine;
    output.corpusVersion = corpus.value().corpusVersion;
    output.runsPerClip = arguments->runs;
    output.speechAuthStatus = authorizationText(authStatus);

    // The text is built in full before the report file is opened, so a figure that cannot be
    // encoded leaves an earlier report at that path untouched.
    auto text = output.toJson();
    Status written =
        text.ok() ? writeReport(arguments->reportPath, text.value()) : Status(text.error());
    if (!written.ok()) {
        std::cerr << "ERROR writing benchmark output: " << written.error().description << "\n";
        return 1;
    }
    std::cout << "Wrote benchmark results to " << arguments->reportPath
              << " (auth=" << authorizationText(authStatus) << ", clips=" << output.clips.size()
              << ", packA=" << (output.packA ? "true" : "false") << ", runs=" << arguments->runs
              << ")" << std::endl;
    return 0;
}

}  // namespace orvane::benchmark
