#pragma once
// Recorder: what the session needs of the meeting-audio recorder. Main queue only, except
// append(), which the capture thread calls for every buffer.
// RecorderAdapter adapts the real SessionAudioRecorder; tests inject a fake.

#include <filesystem>
#include <functional>
#include <optional>

#include "core/recording/RecordingFailure.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/base/Result.h"

namespace orvane {

class Recorder {
  public:
    virtual ~Recorder() = default;

    // Buffers appended while recording are kept; others are dropped.
    virtual void beginRecording() = 0;
    virtual void stopRecording() = 0;
    // Any thread, the capture thread included: copies the buffer and returns without waiting.
    virtual void append(const audio::PcmBuffer& buffer) = 0;
    // Stops recording and deletes the recorded audio with its folder, waiting (bounded) for it.
    virtual void cleanup() = 0;

    // Drops everything recorded so far; later reads see the empty recorder.
    virtual void reset() = 0;
    virtual double recordedDurationSeconds() = 0;
    virtual bool hasAudio() = 0;
    // The last time recording stopped on its own (a full disk) since the audio was last reset:
    // the recorded audio misses what came after it.
    virtual std::optional<RecordingFailure> recordingFailure() = 0;

    // Writes the recorded audio to `destination`; the error passes the recorder's reason on.
    virtual Status exportWAV(const std::filesystem::path& destination) = 0;
    // Encodes on the recorder's own queue; `completion` runs once on the main queue.
    virtual void exportM4A(const std::filesystem::path& destination,
                           std::function<void(Status)> completion) = 0;
};

}  // namespace orvane
