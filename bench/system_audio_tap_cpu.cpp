// CPU time of the system-audio tap: 10 s of capture of a foreign tone (pacat playing a file in
// a child process), against parecord recording the same output's monitor for the same 10 s in the
// same run. Prints both CPU times and their ratio. Needs PULSE_SERVER (scripts/test-services).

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

int main() {
    auto loop = std::make_shared<dispatch::RunLoop>();
    dispatch::installMainQueue(loop);
    bench::BenchSink sink;
    if (!sink.ok()) {
        std::fprintf(stderr, "system_audio_tap_cpu: no sound server (set PULSE_SERVER)\n");
        return 1;
    }
    // The player reads a prepared file, so none of its work is counted in this process.
    const std::string tonePath = "/tmp/orvane-bench-tone-" + std::to_string(getpid()) + ".raw";
    {
        std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(tonePath.c_str(), "wb"), fclose);
        std::vector<float> stereo(2 * 48000 * 15);
        for (std::size_t i = 0; i < stereo.size() / 2; ++i) {
            stereo[2 * i] = stereo[2 * i + 1] =
                0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / 48000.0));
        }
        if (!file ||
            fwrite(stereo.data(), sizeof(float), stereo.size(), file.get()) != stereo.size()) {
            std::fprintf(stderr, "system_audio_tap_cpu: cannot write %s\n", tonePath.c_str());
            return 1;
        }
    }
    auto player = bench::Child::spawn(
        {"pacat", "--playback", "--raw", "--format=float32le", "--channels=2", "--rate=48000",
         "--device=" + sink.name(), "--latency-msec=10", tonePath},
        true);

    std::atomic<std::uint64_t> frames{0};
    auto tap = SystemAudioTap::create();
    tap->onBuffer.set(
        [&](const std::shared_ptr<audio::PcmBuffer>& buffer) { frames += buffer->frameLength(); });
    std::optional<SystemAudioTap::Status> status;
    tap->start([&](SystemAudioTap::Status s) { status = s; });
    loop->runUntil([&] { return status.has_value(); }, seconds(10));
    if (status != 0) {
        std::fprintf(stderr, "system_audio_tap_cpu: the tap did not start (%d)\n",
                     status.value_or(-9999));
        return 1;
    }
    auto reference = bench::Child::spawn({"parecord", "--raw", "--format=float32le", "--channels=2",
                                          "--rate=48000", "--device=" + sink.name() + ".monitor"},
                                         false);
    std::atomic<std::uint64_t> referenceBytes{0};
    std::thread drain([&] {
        char buffer[8192];
        ssize_t n;
        while ((n = read(reference.fd, buffer, sizeof buffer)) > 0) {
            referenceBytes += static_cast<std::uint64_t>(n);
        }
    });

    const double cpuBefore = bench::processCpuSeconds();
    frames = 0;
    referenceBytes = 0;
    loop->runUntil([] { return false; }, seconds(10));
    const double ours = bench::processCpuSeconds() - cpuBefore;
    const std::uint64_t captured = frames;
    const double recorded = referenceBytes / 8.0 / 48000.0;
    const double theirs = reference.end();
    drain.join();
    tap->stop();
    loop->runUntil([] { return false; }, milliseconds(200));
    player.end();
    unlink(tonePath.c_str());

    std::printf(
        "system_audio_tap_cpu: tap %.3f s CPU for %.1f s captured, parecord %.3f s CPU for "
        "%.1f s recorded, ratio %.2f (goal <= 1.5)\n",
        ours, captured / 48000.0, theirs, recorded, theirs > 0 ? ours / theirs : 0.0);
    return 0;
}
