// The recorder's append() of one 10 ms, 48 kHz mono buffer, as the audio thread calls it: the
// copy and the hand-off to the recorder's queue, timed on the calling thread. The reference is
// the least any consumer that keeps the samples must do: allocating a buffer and copying into it.
//
//   build/bench/recorder_append
#include <cstdio>

#include "bench/ExportBenchSupport.h"

using namespace orvane;
using orvane::bench::Clock;

int main() {
    constexpr int kAppends = 20000;
    auto recorder = SessionAudioRecorder::create();
    recorder->beginRecording();
    const audio::AudioFormat mono{48000, 1, audio::CommonFormat::float32, false};
    auto buffer = audio::PcmBuffer::create(mono, 480);
    for (std::uint32_t i = 0; i < 480; ++i) {
        buffer->plane(0)[i] = 0.001f * static_cast<float>(i);
    }
    buffer->setFrameLength(480);

    std::vector<double> ours, reference;
    ours.reserve(kAppends);
    reference.reserve(kAppends);
    for (int i = 0; i < kAppends; ++i) {
        auto start = Clock::now();
        recorder->append(*buffer);
        ours.push_back(bench::secondsSince(start));

        start = Clock::now();
        auto copy = buffer->copy();
        reference.push_back(bench::secondsSince(start));
        if (!copy) {
            return 1;
        }
        if (i % 100 == 99) {
            (void)recorder
                ->hasAudio();  // keep the queue from running far behind, as live audio would
        }
    }
    const double median = bench::median(ours), copyMedian = bench::median(reference);
    std::printf(
        "recorder_append input=480 frames/48kHz/mono appends=%d median_us=%.2f p99_us=%.2f "
        "copy_median_us=%.2f ratio=%.2f goal: median<10us %s\n",
        kAppends, median * 1e6,
        [&] {
            std::sort(ours.begin(), ours.end());
            return ours[ours.size() * 99 / 100] * 1e6;
        }(),
        copyMedian * 1e6, median / copyMedian, median < 10e-6 ? "PASS" : "FAIL");
    recorder->cleanupAndWait(std::chrono::seconds(30));
    return 0;
}
