// 60 seconds of 48 kHz stereo audio to 16 kHz mono: AudioResampler16k loading the file beside
// sox converting the same file at its default quality. Ours reads and converts in memory; sox
// writes its 32-bit float result to /dev/null. The two alternate, 9 runs each; prints one line
// with the medians and spreads. The goal is to beat sox.
//
//   build/bench/resample_16k
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "core/speech/AudioResampler16k.h"

namespace fs = std::filesystem;
using namespace orvane;

int main() {
    constexpr int kRuns = 9;
    const fs::path folder = fs::temp_directory_path() / "orvane-bench-resample";
    fs::create_directories(folder);
    const std::string input = (folder / "in.wav").string();
    bench::timeTool("/usr/bin/sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", input, "synth",
                                     "60", "sine", "300-3000", "sine", "440", "vol", "0.5"});
    std::vector<double> ours, reference, ratios;
    std::size_t samples = 0;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = bench::Clock::now();
        auto loaded = AudioResampler16k::loadMono16kFloatSamples(input);
        ours.push_back(bench::secondsSince(start));
        if (!loaded) {
            std::fprintf(stderr, "ERROR: %s\n", loaded.error().description.c_str());
            return 1;
        }
        samples = loaded.value().size();
        reference.push_back(bench::timeTool(
            "/usr/bin/sox", {input, "-t", "f32", "-r", "16000", "-c", "1", "/dev/null"}));
        ratios.push_back(ours.back() / reference.back());
    }
    const auto our = bench::spreadOf(ours), sox = bench::spreadOf(reference),
               ratio = bench::spreadOf(ratios);
    std::printf(
        "resample_16k input=60s/48kHz/stereo runs=%d samples=%zu ours_ms=%.1f (%.1f-%.1f) "
        "sox_ms=%.1f (%.1f-%.1f) ratio=%.3f (per run %.3f-%.3f) goal<1 %s\n",
        kRuns, samples, our.median * 1000, our.min * 1000, our.max * 1000, sox.median * 1000,
        sox.min * 1000, sox.max * 1000, our.median / sox.median, ratio.min, ratio.max,
        our.median < sox.median ? "PASS" : "FAIL");
    fs::remove_all(folder);
    return 0;
}
