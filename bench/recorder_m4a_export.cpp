// The recorder's M4A export of 60 s of audio (AAC encoding straight from the chunks with
// FFmpeg's encoder), from the call to its completion, beside the ffmpeg command line encoding the
// same WAV with its AAC encoder. Median of 5.
//
//   build/bench/recorder_m4a_export
#include <cstdio>
#include <future>

#include "bench/ExportBenchSupport.h"
#include "platform/dispatch/SerialQueue.h"

using namespace orvane;

int main() {
    constexpr int kRuns = 5;
    auto recorder = bench::stoppedRecording(60);
    const auto folder = recorder->sessionDirectory();
    const auto chunk = folder / "chunk-0.wav";
    auto completions = dispatch::SerialQueue::create("com.orvane.bench-m4a");
    std::vector<double> ours, reference;
    for (int i = 0; i < kRuns; ++i) {
        const auto destination = folder / "export.m4a";
        std::promise<Status> done;
        auto start = bench::Clock::now();
        recorder->exportM4A(
            destination, [&](Status status) { done.set_value(status); }, completions);
        const Status exported = done.get_future().get();
        ours.push_back(bench::secondsSince(start));
        if (!exported) {
            std::fprintf(stderr, "ERROR: %s\n", exported.error().description.c_str());
            return 1;
        }
        std::filesystem::remove(destination);

        const auto encoded = folder / "ffmpeg.m4a";
        reference.push_back(bench::timeTool(
            "/usr/bin/ffmpeg",
            {"-v", "error", "-y", "-i", chunk.string(), "-c:a", "aac", encoded.string()}));
        std::filesystem::remove(encoded);
    }
    bench::printResult("recorder_m4a_export", "60s/48kHz/mono", kRuns, bench::median(ours),
                       "ffmpeg", bench::median(reference), 1.0);
    recorder->cleanupAndWait(std::chrono::seconds(30));
    return 0;
}
