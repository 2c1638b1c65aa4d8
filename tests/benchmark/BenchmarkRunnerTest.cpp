/*
 * Runs whole benchmarks and reads back the report, the printed summary and the exit status. Some
 * tests start the built executable through a shell, as a user would; those that need a fake model
 * pack call the runner in this process with replaced environment hooks. They share one generated
 * corpus, while each test that runs a benchmark writes into a temporary folder of its own. The
 * corpus holds clips meant to fail, so a run must record those errors and still end with status 0.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "benchmark/BenchmarkMetrics.h"
#include "benchmark/BenchmarkRunner.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TemporaryFolder.h"

using namespace orvane::benchmark;
using nlohmann::json;
using orvane::testing::runShell;
using orvane::testing::shellQuoted;
using orvane::testing::TemporaryFolder;

namespace {

const std::filesystem::path kOrvane = std::filesystem::path(ORVANE_BINARY_DIR) / "Orvane/orvane";

// The real espeak-ng corpus, made once for the whole binary.
const std::filesystem::path& corpusPath() {
    // The pointer is never deleted, so the folder's destructor cannot run while a test still needs
    // the corpus. The static initializer runs the script on the first call only.
    static TemporaryFolder* folder = [] {
        auto* made = new TemporaryFolder("orvane-bench-corpus");
        auto script = std::filesystem::path(ORVANE_SOURCE_DIR) / "bench/corpus/make-corpus";
        auto result = runShell(shellQuoted(script) + " " + shellQuoted(made->path()));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
        // must return the folder.
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        return made;
    }();
    static const std::filesystem::path path = folder->path() / "ground_truth.json";
    return path;
}

// A file that is absent or malformed makes the parser throw, which fails the calling test.
json readJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// Returns a reference into the given array, so the document that holds it must outlive the result.
// An unknown id throws instead of returning an empty value that later checks could misread.
const json& clipById(const json& clips, const std::string& id) {
    for (const auto& clip : clips) {
        if (clip["id"] == id) {
            return clip;
        }
    }
    throw std::runtime_error("no clip " + id);
}

}  // namespace

TEST(BenchmarkRunner, wholeRunOnTheRealCorpusWritesARecomputableReport) {
    TemporaryFolder out("orvane-bench-out");
    auto report = out / "report.json";
    auto run = runShell(shellQuoted(kOrvane) + " --benchmark " + shellQuoted(corpusPath()) +
                        " --out " + shellQuoted(report) + " --runs 2");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("Wrote benchmark results to " + report.string() +
                              " (auth=authorized, clips=7, packA=false, runs=2)\n"),
              std::string::npos)
        << run.output;

    json document = readJson(report);
    std::set<std::string> keys;
    for (const auto& [key, value] : document.items()) {
        keys.insert(key);
    }
    // Comparing the exact set also shows that packA is left out of the report, in agreement with
    // packA=false in the printed line.
    EXPECT_EQ(keys, (std::set<std::string>{"clips", "corePipeline", "corpusVersion", "engine",
                                           "generatedAtIso", "runsPerClip", "speechAuthStatus"}));
    EXPECT_EQ(document["runsPerClip"], 2);
    EXPECT_EQ(document["corpusVersion"], "orvane-espeak-2026.12");

    std::ifstream corpusFile(corpusPath());
    json corpus = json::parse(corpusFile);
    for (const auto& clip : corpus["clips"]) {
        const json& summary = clipById(document["clips"], clip["id"]);
        ASSERT_EQ(summary["samples"].size(), 2u);
        EXPECT_EQ(summary["runs"], 2);
        // Every error rate recomputes from the report's own hypothesis and the reference.
        if (summary["errorCount"] == 0 && summary["sampleHypothesis"] != "") {
            double rate = BenchmarkMetrics::wer(clip["reference"].get<std::string>(),
                                                summary["sampleHypothesis"].get<std::string>());
            // The report keeps four decimals, so the recomputed rate is rounded the same way
            // before the two are compared.
            EXPECT_DOUBLE_EQ(summary["samples"][0]["errorRate"].get<double>(), roundTo(rate, 4))
                << clip["id"];
        }
    }
    // Real recognition is not exact, so this clip gets loose bounds: no errors, more than a second
    // of audio, and under half the words wrong.
    const json& english = clipById(document["clips"], "en03");
    EXPECT_EQ(english["errorCount"], 0);
    EXPECT_TRUE(english["onDevice"]);
    EXPECT_GT(english["audioDurationSec"].get<double>(), 1.0);
    EXPECT_LT(english["medianErrorRate"].get<double>(), 0.5) << english["sampleHypothesis"];

    // A clip without audio stays in the report with zero figures and a named error, and does not
    // change the exit status.
    const json& missing = clipById(document["clips"], "missing");
    EXPECT_EQ(missing["audioDurationSec"], 0.0);
    EXPECT_EQ(missing["samples"][0]["error"], "missing_wav");
    EXPECT_EQ(missing["samples"][0]["rtf"], 0.0);
    // Index 1 is the second run: the error is recorded again there, not just on the first attempt.
    EXPECT_EQ(clipById(document["clips"], "zh01")["samples"][1]["error"], "recognizer_unavailable");
    const json& silence = clipById(document["clips"], "silence");
    // Both runs failed, so no successful sample is left to take a median from, and the wall time
    // is reported as 0.
    EXPECT_EQ(silence["errorCount"], 2);
    EXPECT_EQ(silence["sampleHypothesis"], "");
    EXPECT_EQ(silence["medianWallMs"], 0.0);
}

TEST(BenchmarkRunner, badArgumentsAndBadFilesGiveTheirStatuses) {
    TemporaryFolder out("orvane-bench-args");
    struct Case {
        std::string arguments;
        int status;
        std::string line;
    };
    // Status 2 means the arguments were unusable and the usage line is printed; status 1 means
    // they parsed but a file could not be read or written.
    const Case cases[] = {
        {"--benchmark", 2,
         "Usage: Orvane --benchmark <ground_truth.json> --out <result.json> [--runs 5]\n"},
        {"--benchmark c.json --out", 2, "Usage: Orvane"},
        {"--benchmark /nonexistent/c.json --out r.json", 1,
         "ERROR: Unable to read corpus JSON at /nonexistent/c.json\n"},
        {"--benchmark " + shellQuoted(corpusPath()) + " --runs 1 --out /nonexistent/dir/r.json", 1,
         "ERROR writing benchmark output: "},
    };
    for (const auto& c : cases) {
        // Standard error is merged in, so the expected line is found on whichever stream it was
        // printed.
        auto run = runShell(shellQuoted(kOrvane) + " " + c.arguments + " 2>&1");
        EXPECT_EQ(run.exitStatus, c.status) << c.arguments;
        EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
    }
}

TEST(BenchmarkRunner, aBrokenPackNeverAbortsTheRun) {
    TemporaryFolder out("orvane-bench-pack");
    BenchmarkEnvironment environment = BenchmarkEnvironment::standard();
    // The pack must claim to be ready, or the run would have no reason to call the failing factory
    // below.
    environment.isPackReady = [] { return true; };
    environment.makePackEngine = []() -> orvane::Result<std::unique_ptr<PackTranscriber>> {
        return orvane::Error{"Test", 1, "broken pack"};
    };
    ::testing::internal::CaptureStdout();
    // Called in this process, since the replaced hooks could not reach a separately started
    // program.
    int status = BenchmarkRunner::run(
        {"--benchmark", corpusPath().string(), "--out", (out / "r.json").string(), "--runs", "1"},
        environment);
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_NE(printed.find("packA=false"), std::string::npos);
    EXPECT_FALSE(readJson(out / "r.json").contains("packA"));
}

// Regression: coldInitMs used to include the pack-check helper's trial, which runs before the
// recognizer's own load and takes about as long again.
TEST(BenchmarkRunner, theColdInitTimesTheLoadAndNotTheHelpersTrial) {
    // A pack whose check is slow and whose transcription returns at once, so the 300 ms can come
    // only from checkPack.
    class SlowTrialPack final : public PackTranscriber {
      public:
        orvane::Status checkPack() override {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return orvane::success();
        }
        orvane::Result<PackTranscription> transcribeFile(const std::filesystem::path&,
                                                         const std::string&) override {
            return PackTranscription{"hello", 1, 2};
        }
        void stop() override {}
    };
    TemporaryFolder out("orvane-bench-pack-trial");
    BenchmarkEnvironment environment = BenchmarkEnvironment::standard();
    environment.isPackReady = [] { return true; };
    environment.makePackEngine = []() -> orvane::Result<std::unique_ptr<PackTranscriber>> {
        // The pointer is given the base type here because that is the value type the Result holds.
        return std::unique_ptr<PackTranscriber>(new SlowTrialPack);
    };
    ::testing::internal::CaptureStdout();
    const int status = BenchmarkRunner::run(
        {"--benchmark", corpusPath().string(), "--out", (out / "r.json").string(), "--runs", "1"},
        environment);
    ::testing::internal::GetCapturedStdout();
    // Fatal, because a failed run may leave no report for the next line to read.
    ASSERT_EQ(status, 0);
    const json pack = readJson(out / "r.json")["packA"];
    // The sleep lasts at least 300 ms, so the check's time cannot be lower. A cold init that
    // included the check would reach 300 too; staying below it shows that the two are timed apart.
    EXPECT_GE(pack["packCheckMs"].get<double>(), 300);
    EXPECT_LT(pack["coldInitMs"].get<double>(), 300);
}

TEST(BenchmarkRunner, theModelPackRunsBesideTheSystemRecognizer) {
    TemporaryFolder out("orvane-bench-pack-ready");
    auto report = out / "report.json";
    // The variable is set for this one command only, so the other tests do not see the fixture
    // pack.
    auto run = runShell("ORVANE_PACK_A_DIR=" + shellQuoted(ORVANE_FIXTURE_PACK) + " " +
                        shellQuoted(kOrvane) + " --benchmark " + shellQuoted(corpusPath()) +
                        " --out " + shellQuoted(report) + " --runs 1");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("packA=true, runs=1)"), std::string::npos) << run.output;
    json pack = readJson(report)["packA"];
    EXPECT_EQ(pack["id"], "sherpa_pack_a_sensevoice");
    EXPECT_EQ(pack["displayName"], "Orvane v0.2 Pack A (SenseVoice-Small int8 + Silero VAD v5)");
    EXPECT_EQ(pack["available"], true);
    // rfind with position 0 tests for a prefix; the onnxruntime version after it is left open.
    EXPECT_EQ(
        pack["versionInfo"].get<std::string>().rfind("sherpa-onnx 2.0.3 \u00B7 onnxruntime ", 0),
        0u);
    EXPECT_GT(pack["coldInitMs"].get<double>(), 0);
    EXPECT_GT(pack["packCheckMs"].get<double>(), 0);  // the helper's trial, timed apart
    // The same seven clips as for the system recognizer, including those that fail.
    ASSERT_EQ(pack["clips"].size(), 7u);
    const json& english = clipById(pack["clips"], "en01");
    EXPECT_EQ(english["errorCount"], 0);
    EXPECT_TRUE(english["onDevice"]);
    // The test pack says "hello world ..." whatever is spoken; the score recomputes from it.
    std::string hypothesis = english["sampleHypothesis"];
    EXPECT_EQ(hypothesis.rfind("hello world", 0), 0u);
    // The sentence repeats the corpus reference of en01 and must change together with it.
    EXPECT_DOUBLE_EQ(
        english["samples"][0]["errorRate"].get<double>(),
        roundTo(BenchmarkMetrics::wer("The meeting will start in five minutes.", hypothesis), 4));
    // This clip is scored by characters, so its metric must come through as cer.
    const json& chinese = clipById(pack["clips"], "zh01");
    EXPECT_EQ(chinese["metric"], "cer");
    EXPECT_TRUE(clipById(pack["clips"], "missing")["samples"][0].contains("error"));
}
