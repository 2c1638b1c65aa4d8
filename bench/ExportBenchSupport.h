#pragma once
// Timing helpers shared by the recorder and export benchmarks: a steady clock, medians, running
// a reference tool without a shell, and feeding a recorder synthetic meeting audio.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/recording/SessionAudioRecorder.h"
#include "platform/process/Process.h"

namespace orvane::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs a reference tool and gives its wall time; exits the benchmark when the tool fails.
inline double timeTool(const std::string& executable, const std::vector<std::string>& arguments) {
    const auto start = Clock::now();
    auto status = process::run(executable, arguments);
    const double seconds = secondsSince(start);
    if (!status || status.value() != 0) {
        std::fprintf(stderr, "ERROR: %s failed\n", executable.c_str());
        std::exit(1);
    }
    return seconds;
}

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

inline void printResult(const char* name, const std::string& input, int runs, double ours,
                        const char* referenceName, double reference, double goal) {
    const double ratio = ours / reference;
    std::printf("%s input=%s runs=%d ours_ms=%.2f %s_ms=%.2f ratio=%.3f goal<=%.2f %s\n", name,
                input.c_str(), runs, ours * 1000, referenceName, reference * 1000, ratio, goal,
                ratio <= goal ? "PASS" : "FAIL");
}

}  // namespace orvane::bench
