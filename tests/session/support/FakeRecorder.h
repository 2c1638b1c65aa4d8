#pragma once
// A Recorder fake holding a scripted duration; reset() empties it, exports record their target.

#include <filesystem>
#include <vector>

#include "Orvane/session/ports/Recorder.h"

namespace orvane::testing {

class FakeRecorder final : public Recorder {
  public:
    void reset() override {
        ++resetCount;
        seconds = 0;
    }
    double recordedDurationSeconds() override { return seconds; }
    bool hasAudio() override { return seconds > 0; }
    Status exportWAV(const std::filesystem::path& destination) override {
        exports.push_back(destination);
        return exportResult;
    }
    void exportM4A(const std::filesystem::path& destination,
                   std::function<void(Status)> completion) override {
        exports.push_back(destination);
        completion(exportResult);
    }

    double seconds = 0;
    int resetCount = 0;
    Status exportResult = success();
    std::vector<std::filesystem::path> exports;
};

}  // namespace orvane::testing
