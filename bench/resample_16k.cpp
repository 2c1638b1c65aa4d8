// 60 seconds of 48 kHz stereo audio to 16 kHz mono: AudioResampler16k loading the file beside
// sox converting the same file. Ours reads and converts in memory; sox also writes its result,
// as 32-bit float to the temp folder. Prints one line; the goal is to beat sox.
//
//   build/bench/resample_16k
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/speech/AudioResampler16k.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 5;

bool run(const std::string& command) {
    int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    const fs::path folder = fs::temp_directory_path() / "orvane-bench-resample";
    fs::create_directories(folder);
    const fs::path input = folder / "in.wav", output = folder / "out.wav";
    if (!run("sox -n -r 48000 -c 2 -b 16 '" + input.string() +
             "' synth 60 sine 300-3000 sine 440 vol 0.5")) {
        std::fprintf(stderr, "ERROR: sox failed to make the input\n");
        return 1;
    }
    std::vector<double> ours, reference;
    std::size_t samples = 0;
    for (int i = 0; i < kRuns; ++i) {
        auto start = Clock::now();
        auto loaded = orvane::AudioResampler16k::loadMono16kFloatSamples(input);
        ours.push_back(secondsSince(start));
        if (!loaded) {
            std::fprintf(stderr, "ERROR: %s\n", loaded.error().description.c_str());
            return 1;
        }
        samples = loaded.value().size();

        start = Clock::now();
        if (!run("sox '" + input.string() + "' -r 16000 -c 1 -e floating-point -b 32 '" +
                 output.string() + "'")) {
            std::fprintf(stderr, "ERROR: sox failed\n");
            return 1;
        }
        reference.push_back(secondsSince(start));
    }
    const double ourSeconds = median(ours), soxSeconds = median(reference);
    std::printf(
        "resample_16k input=60s/48kHz/stereo runs=%d samples=%zu ours_ms=%.1f sox_ms=%.1f "
        "ratio=%.3f goal<1 %s\n",
        kRuns, samples, ourSeconds * 1000, soxSeconds * 1000, ourSeconds / soxSeconds,
        ourSeconds < soxSeconds ? "PASS" : "FAIL");
    fs::remove_all(folder);
    return 0;
}
