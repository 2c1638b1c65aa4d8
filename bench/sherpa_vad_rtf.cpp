// The model-pack engine's voice-activity detector alone (the real Silero VAD v5 model, one
// thread, the engine's settings) over 60 s of espeak-ng speech at 16 kHz, fed in 512-sample
// windows with its segments drained, as the live path does. Prints how many times faster than
// real time it runs on one thread; median of 3.
//
//   build/bench/sherpa_vad_rtf
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/speech/AudioResampler16k.h"
#include "core/speech/sherpa/SherpaHandles.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 3;
constexpr std::size_t kWindow = 512;

// True only when the shell ran and exited with 0: std::system gives -1 when it could not make a
// child, and WIFEXITED must hold before WEXITSTATUS means anything. A pipeline's status is that of
// its last command, so in "espeak-ng | sox" only the status of sox counts.
bool run(const std::string& command) {
    int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
    const fs::path folder = fs::temp_directory_path() / "orvane-bench-sherpa-vad";
    fs::create_directories(folder);
    const fs::path speech = folder / "speech.wav";
    // Goes between single quotes in the shell command below, so it must not hold an apostrophe.
    const std::string text =
        "Good morning everyone, and thank you for joining the quarterly review. "
        "We will start with the numbers, then look at the plans for next year. ";
    // Sentences with a second of silence between them, repeated to 60 s.
    if (!run("espeak-ng -v en-us -s 160 --stdout '" + text +
             "' | sox -t wav - -r 16000 -c 1 -b 16 '" + (folder / "one.wav").string() +
             "' pad 0 1 && sox '" + (folder / "one.wav").string() + "' '" + speech.string() +
             "' repeat 20 trim 0 60")) {
        std::fprintf(stderr, "ERROR: espeak-ng or sox failed\n");
        return 1;
    }
    auto samples = orvane::AudioResampler16k::loadMono16kFloatSamples(speech);
    if (!samples) {
        std::fprintf(stderr, "ERROR: %s\n", samples.error().description.c_str());
        return 1;
    }
    const auto& audio = samples.value();
    // Taken from the samples really loaded, so the speed stays right if the clip is not exactly 60
    // s.
    const double audioSeconds = static_cast<double>(audio.size()) / 16000.0;

    orvane::SherpaPackAModels pack{folder, "", "", ORVANE_SILERO_VAD_MODEL};
    std::vector<double> times;
    std::size_t segments = 0;
    for (int i = 0; i < kRuns; ++i) {
        orvane::sherpa::CStringArena arena;
        const SherpaOnnxVadModelConfig config = orvane::sherpa::vadConfig(pack, arena);
        // Each run gets a new detector, so none starts with state left by the one before; creating
        // it stays outside the timed part.
        orvane::sherpa::VadPtr vad{
            SherpaOnnxCreateVoiceActivityDetector(&config, orvane::sherpa::kVadBufferSeconds)};
        if (!vad) {
            std::fprintf(stderr, "ERROR: the detector could not be created\n");
            return 1;
        }
        // Reset here so that the printed count is that of one run, not the sum of the three.
        segments = 0;
        const auto start = Clock::now();
        // Only whole windows are fed, and a tail under 512 samples is left out. 60 s at 16 kHz is
        // 960000 samples, which is exactly 1875 windows.
        for (std::size_t offset = 0; offset + kWindow <= audio.size(); offset += kWindow) {
            SherpaOnnxVoiceActivityDetectorAcceptWaveform(vad.get(), audio.data() + offset,
                                                          kWindow);
            while (!SherpaOnnxVoiceActivityDetectorEmpty(vad.get())) {
                // Front does not remove the segment, so without the Pop below this loop would not
                // end.
                orvane::sherpa::SegmentPtr segment{SherpaOnnxVoiceActivityDetectorFront(vad.get())};
                ++segments;
                SherpaOnnxVoiceActivityDetectorPop(vad.get());
            }
        }
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    const double seconds = times[times.size() / 2];
    // For example, 60 s of audio handled in 0.5 s gives 120.
    const double speed = audioSeconds / seconds;
    std::printf(
        "sherpa_vad_rtf audio=%.1fs/16kHz threads=1 runs=%d segments=%zu vad_ms=%.1f "
        "x_realtime=%.1f goal>=20 %s\n",
        audioSeconds, kRuns, segments, seconds * 1000, speed, speed >= 20 ? "PASS" : "FAIL");
    fs::remove_all(folder);
    return 0;
}
