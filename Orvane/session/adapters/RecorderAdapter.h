#pragma once
// RecorderAdapter: the session's Recorder backed by the real SessionAudioRecorder. Main queue
// only, like the port, except append() from the capture thread.

#include <chrono>
#include <memory>

#include "Orvane/session/ports/Recorder.h"
#include "core/recording/SessionAudioRecorder.h"

namespace orvane {

class RecorderAdapter final : public Recorder {
  public:
    // Long enough for the recorder to seal and delete a long meeting's chunks.
    static constexpr std::chrono::milliseconds kCleanupWait{5000};

    explicit RecorderAdapter(std::shared_ptr<SessionAudioRecorder> recorder)
        : recorder_(std::move(recorder)) {}

    void beginRecording() override { recorder_->beginRecording(); }
    void stopRecording() override { recorder_->stopRecording(); }
    void append(const audio::PcmBuffer& buffer) override { recorder_->append(buffer); }
    void cleanup() override { recorder_->cleanupAndWait(kCleanupWait); }
    void reset() override { recorder_->reset(); }
    double recordedDurationSeconds() override { return recorder_->recordedDurationSeconds(); }
    bool hasAudio() override { return recorder_->hasAudio(); }
    std::optional<RecordingFailure> recordingFailure() override {
        return recorder_->recordingFailure();
    }
    Status exportWAV(const std::filesystem::path& destination) override {
        return recorder_->exportWAV(destination);
    }
    void exportM4A(const std::filesystem::path& destination,
                   std::function<void(Status)> completion) override {
        recorder_->exportM4A(destination, std::move(completion));
    }

    const std::shared_ptr<SessionAudioRecorder>& recorder() const { return recorder_; }

  private:
    std::shared_ptr<SessionAudioRecorder> recorder_;
};

}  // namespace orvane
