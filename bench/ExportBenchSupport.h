#pragma once
// Helpers shared by the recorder and export benchmarks: feeding a recorder synthetic meeting
// audio and printing a result line, on top of the common timing helpers.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchTiming.h"
#include "core/recording/SessionAudioRecorder.h"

namespace orvane::bench {

// Records `seconds` of a 48 kHz mono tone with a little noise, in 10 ms buffers.
inline void recordSeconds(SessionAudioRecorder& recorder, double seconds) {
    const audio::AudioFormat mono{48000, 1, audio::CommonFormat::float32, false};
    auto buffer = audio::PcmBuffer::create(mono, 4800);
    const auto frames = static_cast<std::uint64_t>(seconds * 48000);
    std::uint32_t noise = 1;
    for (std::uint64_t start = 0; start < frames; start += 4800) {
        for (std::uint32_t i = 0; i < 4800; ++i) {
            noise = noise * 1664525u + 1013904223u;
            const double t = static_cast<double>(start + i) / 48000;
            buffer->plane(0)[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * t) +
                                                     0.05 * (noise / 4294967296.0 - 0.5));
        }
        buffer->setFrameLength(
            static_cast<std::uint32_t>(std::min<std::uint64_t>(4800, frames - start)));
        recorder.append(*buffer);
    }
    (void)recorder.hasAudio();  // waits until everything is written
}

// A recorder that recorded `seconds` of recordSeconds()'s audio, stopped, with all of it written.
inline std::shared_ptr<SessionAudioRecorder> stoppedRecording(double seconds) {
    auto recorder = SessionAudioRecorder::create();
    recorder->beginRecording();
    recordSeconds(*recorder, seconds);
    recorder->stopRecording();
    (void)recorder->hasAudio();
    return recorder;
}

// The wall time of one exportWAV into `destination`, which is removed again; exits the benchmark
// when the export fails.
inline double timeExportWAV(SessionAudioRecorder& recorder,
                            const std::filesystem::path& destination) {
    const auto start = Clock::now();
    if (Status exported = recorder.exportWAV(destination); !exported) {
        std::fprintf(stderr, "ERROR: %s\n", exported.error().description.c_str());
        std::exit(1);
    }
    const double seconds = secondsSince(start);
    std::filesystem::remove(destination);
    return seconds;
}

inline void printResult(const char* name, const std::string& input, int runs, double ours,
                        const char* referenceName, double reference, double goal) {
    const double ratio = ours / reference;
    std::printf("%s input=%s runs=%d ours_ms=%.2f %s_ms=%.2f ratio=%.3f goal<=%.2f %s\n", name,
                input.c_str(), runs, ours * 1000, referenceName, reference * 1000, ratio, goal,
                ratio <= goal ? "PASS" : "FAIL");
}

}  // namespace orvane::bench
