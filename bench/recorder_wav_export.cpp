// The recorder's WAV export of 10 minutes of audio (one chunk: a byte copy into a file beside the
// destination, then a rename), beside `cp` copying the same chunk file. Median of 5.
//
//   build/bench/recorder_wav_export
#include <cstdio>

#include "bench/ExportBenchSupport.h"

using namespace orvane;

int main() {
    constexpr int kRuns = 5;
    auto recorder = bench::stoppedRecording(600);
    const auto folder = recorder->sessionDirectory();
    const auto chunk = folder / "chunk-0.wav";
    std::vector<double> ours, reference;
    for (int i = 0; i < kRuns; ++i) {
        ours.push_back(bench::timeExportWAV(*recorder, folder / "export.wav"));

        const auto copied = folder / "copied.wav";
        reference.push_back(bench::timeTool("/bin/cp", {chunk.string(), copied.string()}));
        std::filesystem::remove(copied);
    }
    bench::printResult("recorder_wav_export", "600s/48kHz/mono", kRuns, bench::median(ours), "cp",
                       bench::median(reference), 1.5);
    recorder->cleanupAndWait(std::chrono::seconds(30));
    return 0;
}
