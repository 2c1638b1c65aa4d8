/*
 * Answers from public fields that the test sets: `seconds` decides both the duration and whether
 * there is audio, and `exportResult` is the outcome of both kinds of export. The recording flag
 * and the frame total are atomic because append() may run on another thread; the other fields have
 * no such guard.
 */
#pragma once
// A Recorder fake holding a scripted duration; reset() empties it, exports record their target,
// and it counts the recording calls and the frames appended (from any thread).

#include <atomic>
#include <filesystem>
#include <optional>
#include <vector>

#include "Orvane/session/ports/Recorder.h"

namespace orvane::testing {

class FakeRecorder final : public Recorder {
  public:
    void beginRecording() override {
        ++beginCount;
        recording = true;
    }
    void stopRecording() override {
        ++stopCount;
        recording = false;
    }
    void append(const audio::PcmBuffer& buffer) override {
        // Buffers outside a begin/stop pair add nothing to the total.
        if (recording) {
            appendedFrames += buffer.frameLength();
        }
    }
    void cleanup() override { ++cleanupCount; }
    void reset() override {
        ++resetCount;
        // The recording flag, frame total and export list carry over.
        seconds = 0;
    }
    double recordedDurationSeconds() override { return seconds; }
    bool hasAudio() override { return seconds > 0; }
    std::optional<RecordingFailure> recordingFailure() override { return failure; }
    Status exportWAV(const std::filesystem::path& destination) override {
        exports.push_back(destination);
        return exportResult;
    }
    void exportM4A(const std::filesystem::path& destination,
                   std::function<void(Status)> completion) override {
        exports.push_back(destination);
        // Runs before exportM4A() returns, unlike a completion posted to a queue.
        completion(exportResult);
    }

    std::atomic<bool> recording{false};
    std::atomic<std::uint64_t> appendedFrames{0};
    int beginCount = 0, stopCount = 0, cleanupCount = 0;
    double seconds = 0;
    int resetCount = 0;
    Status exportResult = success();
    std::optional<RecordingFailure> failure;
    std::vector<std::filesystem::path> exports;
};

}  // namespace orvane::testing
