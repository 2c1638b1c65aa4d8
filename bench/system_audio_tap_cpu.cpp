// CPU time of the system-audio tap: rounds of 10 s of capture of a foreign tone (pacat playing
// a file in a child process), against parecord recording the same output's monitor to a file
// over the same 10 s. Both sides are read over the same window; nothing of the reference runs in
// this process. Prints each round and the median with min-max. Needs PULSE_SERVER
// (scripts/test-services).
//
//   build/bench/system_audio_tap_cpu [rounds]   (default 5)

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "bench/BenchFigures.h"
#include "bench/CaptureBenchSupport.h"
#include "core/capture/SystemAudioTap.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/RunLoop.h"

using namespace std::chrono;
using namespace orvane;

namespace {

constexpr int kWindowSeconds = 10;

bool writeTone(const std::string& path, int seconds) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path.c_str(), "wb"), fclose);
    std::vector<float> stereo(2 * 48000 * static_cast<std::size_t>(seconds));
    for (std::size_t i = 0; i < stereo.size() / 2; ++i) {
        stereo[2 * i] = stereo[2 * i + 1] =
            0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / 48000.0));
    }
    return file && fwrite(stereo.data(), sizeof(float), stereo.size(), file.get()) == stereo.size();
}

long fileBytes(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    auto loop = std::make_shared<dispatch::RunLoop>();
    dispatch::installMainQueue(loop);
    bench::BenchSink sink;
    if (!sink.ok()) {
        std::fprintf(stderr, "system_audio_tap_cpu: no sound server (set PULSE_SERVER)\n");
        return 1;
    }
    // The player reads a prepared file, so none of its work is counted in this process. It
    // plays well past the last window: the tap's start and the reference's come first.
    const std::string stem = "/tmp/orvane-bench-tap-" + std::to_string(getpid());
    const std::string tonePath = stem + ".raw";
    const std::string referencePath = stem + ".wav";
    if (!writeTone(tonePath, rounds * kWindowSeconds + 20)) {
        std::fprintf(stderr, "system_audio_tap_cpu: cannot write %s\n", tonePath.c_str());
        return 1;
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
        unlink(tonePath.c_str());
        return 1;
    }
    // The same format as the tap's streams, written by parecord itself.
    auto reference = bench::Child::spawn(
        {"sh", "-c",
         "exec parecord --file-format=wav --format=float32le --channels=2 --rate=48000 "
         "--device='" +
             sink.name() + ".monitor' '" + referencePath + "' </dev/null"},
        true);
    // Both recording, and the new sink past its first latency change.
    loop->runUntil([] { return false; }, seconds(3));

    std::vector<double> ours, theirs, ratios;
    std::printf("system_audio_tap_cpu: %d rounds of %d s\n", rounds, kWindowSeconds);
    for (int round = 0; round < rounds; ++round) {
        frames = 0;
        const long bytesBefore = fileBytes(referencePath);
        const double ourBefore = bench::processCpuSeconds();
        const double theirBefore = bench::cpuSecondsOf(reference.pid);
        loop->runUntil([] { return false; }, seconds(kWindowSeconds));
        const double our = bench::processCpuSeconds() - ourBefore;
        const double their = bench::cpuSecondsOf(reference.pid) - theirBefore;
        const double captured = frames / 48000.0;
        const double recorded = (fileBytes(referencePath) - bytesBefore) / 8.0 / 48000.0;
        std::printf(
            "  round %d: tap %.3f s CPU for %.1f s captured, parecord %.3f s CPU for "
            "%.1f s recorded\n",
            round + 1, our, captured, their, recorded);
        ours.push_back(our);
        theirs.push_back(their);
        if (their > 0) {
            ratios.push_back(our / their);
        }
    }
    reference.end();
    tap->stop();
    loop->runUntil([] { return false; }, milliseconds(200));
    player.end();
    unlink(tonePath.c_str());
    unlink(referencePath.c_str());

    const bench::Spread our = bench::spreadOf(ours), their = bench::spreadOf(theirs);
    std::printf("  tap %.3f s CPU (%.3f-%.3f), parecord %.3f s (%.3f-%.3f)", our.median, our.min,
                our.max, their.median, their.min, their.max);
    if (!ratios.empty()) {
        const bench::Spread ratio = bench::spreadOf(ratios);
        std::printf(", ratio %.2f (%.2f-%.2f)", ratio.median, ratio.min, ratio.max);
    }
    std::printf(" (goal <= 1.5)\n");
    return 0;
}
