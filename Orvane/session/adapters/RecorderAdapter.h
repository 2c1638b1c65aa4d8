#pragma once
// RecorderAdapter: the session's Recorder backed by the real SessionAudioRecorder. Main queue
// only, like the port; the capture lifecycle feeds audio to recorder() directly.

#include <memory>

#include "Orvane/session/ports/Recorder.h"
#include "core/recording/SessionAudioRecorder.h"

namespace orvane {

class RecorderAdapter final : public Recorder {
  public:
    explicit RecorderAdapter(std::shared_ptr<SessionAudioRecorder> recorder)
        : recorder_(std::move(recorder)) {}

    void reset() override { recorder_->reset(); }
    double recordedDurationSeconds() override { return recorder_->recordedDurationSeconds(); }
    bool hasAudio() override { return recorder_->hasAudio(); }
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
