// The model-pack engine's appendAudio() on the calling thread: one 10 ms capture buffer (48 kHz
// stereo) copied and posted to the engine's work queue, beside the bare buffer copy it must make
// anyway. Prints one line; the goal is a median well under 10 us per call.
//
//   ORVANE_PACK_A_DIR=<pack> build/bench/sherpa_append_audio   (default: the test pack in build/)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/speech/SherpaOnnxASREngine.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/RunLoop.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCalls = 3000;
constexpr std::uint32_t kFrames = 480;  // 10 ms at 48 kHz

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    auto main = std::make_shared<orvane::dispatch::RunLoop>();
    orvane::dispatch::installMainQueue(main);
    if (!std::getenv("ORVANE_PACK_A_DIR")) {
        ::setenv("ORVANE_PACK_A_DIR", ORVANE_BENCH_PACK, 1);
    }
    auto engine = orvane::SherpaOnnxASREngine::create(std::nullopt, 4);
    if (!engine) {
        std::fprintf(stderr, "ERROR: %s\n", engine.error().description.c_str());
        return 1;
    }
    engine.value()->onTranscript = [](const std::string&, bool) {};
    if (auto started = engine.value()->start("en-US"); !started) {
        std::fprintf(stderr, "ERROR: %s\n", started.error().description.c_str());
        return 1;
    }

    auto format = orvane::audio::AudioFormat::make(48000, 2, false).value();
    auto buffer = orvane::audio::PcmBuffer::create(format, kFrames);
    for (std::uint32_t channel = 0; channel < 2; ++channel) {
        for (std::uint32_t i = 0; i < kFrames; ++i) {
            buffer->plane(channel)[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
        }
    }
    buffer->setFrameLength(kFrames);

    std::vector<double> append, copy;
    append.reserve(kCalls);
    copy.reserve(kCalls);
    for (int i = 0; i < kCalls; ++i) {
        auto start = Clock::now();
        engine.value()->appendAudio(buffer);
        append.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());

        start = Clock::now();
        auto copied = buffer->copy();
        copy.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (i % 100 == 99) {  // let the work queue keep up, as a 10 ms capture cadence would
            engine.value()->waitUntilIdleForTesting();
            main->runUntil([] { return false; }, std::chrono::milliseconds(0));
        }
    }
    engine.value()->stop();
    main->runUntil([] { return false; }, std::chrono::milliseconds(50));

    const double ours = median(append), reference = median(copy);
    std::printf(
        "sherpa_append_audio buffer=10ms/48kHz/stereo calls=%d append_median_us=%.2f "
        "copy_median_us=%.2f ratio=%.2f goal<10us %s\n",
        kCalls, ours, reference, ours / reference, ours < 10.0 ? "PASS" : "FAIL");
    return 0;
}
