// Resident memory of the real program, started as a user starts it, against its references in
// the same run: before any capture beside a bare Qt window of the bar's size, and capturing
// with nothing playing (Ctrl+S on the bar, through XTest) beside parecord recording the output's
// monitor plus pocketsphinx_continuous recognising it. Each run starts everything afresh;
// the figures are the median and range over the runs.
// Needs an X server (run it under xvfb-run) and PULSE_SERVER (scripts/test-services).
//
//   xvfb-run -a build/bench/program_memory [runs]

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchFigures.h"
#include "bench/CaptureBenchSupport.h"
#include "tests/x11driver/X11Driver.h"

using namespace std::chrono;
using namespace orvane;

namespace {

constexpr int kSettleSeconds = 5;
constexpr int kCaptureSeconds = 20;

void sleepSeconds(int seconds) {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

// Whether process `pid` has a record stream on the sound server.
bool isRecording(pid_t pid) {
    return bench::pactl("list source-outputs")
               .find("application.process.id = \"" + std::to_string(pid) + "\"") !=
           std::string::npos;
}

struct Run {
    double bareWindow = 0, oursIdle = 0, oursCapturing = 0, referencePair = 0;
};

std::optional<Run> measure(testing::X11Driver& input, const bench::BenchSink& sink,
                           const std::string& folder) {
    Run run;
    {
        bench::Child bare = bench::Child::spawn({ORVANE_BARE_QT_WINDOW}, true);
        if (!input.windowOf(bare.pid, seconds(20))) {
            std::fprintf(stderr, "program_memory: the bare window never appeared\n");
            return std::nullopt;
        }
        sleepSeconds(kSettleSeconds);
        run.bareWindow = bench::residentMegabytes(bare.pid);
        bare.end();
    }
    {
        // A fresh user: no preferences, no model pack, its own temporary and runtime folders (a
        // copy the user already runs would otherwise take the launch over).
        const std::string home = folder + "/run-" + std::to_string(getpid());
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        std::filesystem::create_directories(home + "/tmp", ignored);
        std::filesystem::create_directories(home + "/run", ignored);
        std::filesystem::permissions(home + "/run", std::filesystem::perms::owner_all, ignored);
        ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        ::setenv("TMPDIR", (home + "/tmp").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
        ::unsetenv("ORVANE_PACK_A_DIR");
        bench::Child ours = bench::Child::spawn({ORVANE_PROGRAM}, true);
        const auto bar = input.windowOf(ours.pid, seconds(20));
        if (!bar) {
            std::fprintf(stderr, "program_memory: the bar never appeared\n");
            return std::nullopt;
        }
        sleepSeconds(kSettleSeconds);
        run.oursIdle = bench::residentMegabytes(ours.pid);
        input.click(*bar, 320, 110);
        // Pressed again only when a press found the bar not yet taking keys: a press while the
        // capture starts would stop it.
        for (int attempt = 0; attempt < 3 && !isRecording(ours.pid); ++attempt) {
            input.pressControlAnd('s');
            for (int wait = 0; wait < 50 && !isRecording(ours.pid); ++wait) {
                std::this_thread::sleep_for(milliseconds(200));
            }
        }
        if (!isRecording(ours.pid)) {
            std::fprintf(stderr, "program_memory: Ctrl+S started no capture\n");
            return std::nullopt;
        }
        sleepSeconds(kCaptureSeconds);
        run.oursCapturing = bench::residentMegabytes(ours.pid);
        ours.end();
        std::filesystem::remove_all(home, ignored);
    }
    {
        const std::string wav = folder + "/reference-" + std::to_string(getpid()) + ".wav";
        bench::ReferencePair pair(sink.name(), wav);
        sleepSeconds(kCaptureSeconds);
        run.referencePair = bench::residentMegabytes(pair.recorder.pid) +
                            bench::residentMegabytes(pair.recognizer.pid);
        pair.recorder.end();
        pair.recognizer.end();
        ::unlink(wav.c_str());
    }
    return run;
}

void print(const char* what, const std::vector<double>& values, const char* unit) {
    const bench::Spread spread = bench::spreadOf(values);
    std::printf("  %-28s %7.2f%s (%.2f-%.2f)\n", what, spread.median, unit, spread.min, spread.max);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    testing::X11Driver input;
    if (!input.connected()) {
        std::fprintf(stderr, "program_memory: no X server (run it under xvfb-run)\n");
        return 1;
    }
    bench::BenchSink sink;
    if (!sink.ok()) {
        std::fprintf(stderr, "program_memory: no sound server (set PULSE_SERVER)\n");
        return 1;
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp && *tmp ? tmp : "/tmp";
    std::vector<double> bare, idle, capturing, pair, idleRatio, captureRatio;
    std::printf(
        "program_memory: VmRSS in MB, %d s settled, %d s capturing with nothing "
        "playing\n run  bare-window  ours-idle  ours-capturing  reference-pair\n",
        kSettleSeconds, kCaptureSeconds);
    for (int i = 1; i <= runs; ++i) {
        const auto run = measure(input, sink, folder);
        if (!run) {
            return 1;
        }
        std::printf("%4d %12.1f %10.1f %15.1f %15.1f\n", i, run->bareWindow, run->oursIdle,
                    run->oursCapturing, run->referencePair);
        std::fflush(stdout);
        bare.push_back(run->bareWindow);
        idle.push_back(run->oursIdle);
        capturing.push_back(run->oursCapturing);
        pair.push_back(run->referencePair);
        idleRatio.push_back(run->oursIdle / run->bareWindow);
        captureRatio.push_back(run->oursCapturing / run->referencePair);
    }
    std::printf("program_memory: median (min-max) of %d runs\n", runs);
    print("bare Qt window", bare, " MB");
    print("ours before any capture", idle, " MB");
    print("ours capturing", capturing, " MB");
    print("reference pair capturing", pair, " MB");
    print("ratio before any capture", idleRatio, "x");
    print("ratio capturing (goal <= 1.2)", captureRatio, "x");
    return 0;
}
