// Latency of the system-audio tap: a foreign player (pacat) switches from silence to a tone; we
// time the first non-zero buffer the tap hands out against the first non-zero block that a plain
// recording of the same output's monitor receives (the moment the output plays the tone).
// 20 trials; prints the median and the worst. Needs PULSE_SERVER (scripts/test-services).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>

#include "bench/PulseBenchSupport.h"
#include "core/capture/SystemAudioTap.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/RunLoop.h"

using namespace std::chrono;
using namespace orvane;

namespace {
std::int64_t nowNs() {
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

int main() {
    auto loop = std::make_shared<dispatch::RunLoop>();
    dispatch::installMainQueue(loop);
    bench::BenchSink sink;
    if (!sink.ok()) {
        std::fprintf(stderr, "system_audio_tap_latency: no sound server (set PULSE_SERVER)\n");
        return 1;
    }
    // The reference: the output's monitor recorded in 10 ms fragments.
    auto reference =
        bench::Child::spawn({"parec", "--raw", "--format=float32le", "--channels=2", "--rate=48000",
                             "--latency-msec=10", "--device=" + sink.name() + ".monitor"},
                            false);
    std::atomic<std::int64_t> referenceSound{0};
    std::atomic<bool> armed{false};
    std::thread referenceReader([&] {
        std::vector<float> block(512);
        ssize_t n;
        while ((n = read(reference.fd, block.data(), block.size() * sizeof(float))) > 0) {
            if (!armed || referenceSound) {
                continue;
            }
            for (ssize_t i = 0; i < n / 4; ++i) {
                if (block[i] != 0.0f) {
                    referenceSound = nowNs();
                    break;
                }
            }
        }
    });

    std::atomic<std::int64_t> tapSound{0};
    std::atomic<std::int64_t> lastSound{0};
    auto tap = SystemAudioTap::create();
    tap->onBuffer.set([&](const std::shared_ptr<audio::PcmBuffer>& buffer) {
        const float* mono = buffer->plane(0);
        for (std::uint32_t i = 0; i < buffer->frameLength(); ++i) {
            if (mono[i] != 0.0f) {
                lastSound = nowNs();
                if (armed && !tapSound) {
                    tapSound = nowNs();
                }
                break;
            }
        }
    });
    std::optional<SystemAudioTap::Status> status;
    tap->start([&](SystemAudioTap::Status s) { status = s; });
    loop->runUntil([&] { return status.has_value(); }, seconds(10));
    if (status != 0) {
        std::fprintf(stderr, "system_audio_tap_latency: the tap did not start (%d)\n",
                     status.value_or(-9999));
        return 1;
    }

    bench::SwitchablePlayer player(sink.name());
    loop->runUntil([] { return false; }, milliseconds(500));
    std::vector<double> addedMs;
    for (int trial = 0; trial < 20; ++trial) {
        // Wait for silence in the tap, then switch the tone on.
        loop->runUntil([&] { return nowNs() - lastSound > 300'000'000; }, seconds(5));
        tapSound = 0;
        referenceSound = 0;
        armed = true;
        player.tone = true;
        loop->runUntil([&] { return tapSound && referenceSound; }, seconds(5));
        armed = false;
        player.tone = false;
        if (tapSound && referenceSound) {
            addedMs.push_back((tapSound - referenceSound) / 1e6);
        }
    }
    tap->stop();
    loop->runUntil([] { return false; }, milliseconds(200));
    reference.end();
    referenceReader.join();
    if (addedMs.empty()) {
        std::fprintf(stderr, "system_audio_tap_latency: no tone was captured\n");
        return 1;
    }
    std::sort(addedMs.begin(), addedMs.end());
    const double median = addedMs[addedMs.size() / 2];
    // The reference itself hears the tone within one 10 ms fragment of the output playing it.
    std::printf(
        "system_audio_tap_latency: tap after plain monitor median %.1f ms, worst %.1f ms "
        "(%zu trials); tone to first buffer <= median %.1f ms, worst %.1f ms (goal <= 50 ms)\n",
        median, addedMs.back(), addedMs.size(), median + 10, addedMs.back() + 10);
    return 0;
}
