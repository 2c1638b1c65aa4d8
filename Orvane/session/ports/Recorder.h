#pragma once
// Recorder: what the session needs of the meeting-audio recorder. Main queue only.
// RecorderAdapter adapts the real SessionAudioRecorder; tests inject a fake.

#include <filesystem>
#include <functional>

#include "platform/base/Result.h"

namespace orvane {

class Recorder {
  public:
    virtual ~Recorder() = default;

    // Drops everything recorded so far; later reads see the empty recorder.
    virtual void reset() = 0;
    virtual double recordedDurationSeconds() = 0;
    virtual bool hasAudio() = 0;

    // Writes the recorded audio to `destination`; the error passes the recorder's reason on.
    virtual Status exportWAV(const std::filesystem::path& destination) = 0;
    // Encodes on the recorder's own queue; `completion` runs once on the main queue.
    virtual void exportM4A(const std::filesystem::path& destination,
                           std::function<void(Status)> completion) = 0;
};

}  // namespace orvane
