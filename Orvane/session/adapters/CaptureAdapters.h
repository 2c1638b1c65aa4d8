/*
 * Each adapter forwards the calls of its port to the capture object it shares and keeps no other
 * state, so order and failures are those of the object behind it.
 */
#pragma once
// The session's AudioTap and MicSource backed by the real SystemAudioTap and MicCapture. Main
// queue only, like the ports.

#include <memory>

#include "Orvane/session/ports/AudioCapture.h"
#include "core/capture/MicCapture.h"
#include "core/capture/SystemAudioTap.h"

namespace orvane {

class SystemTapAdapter final : public AudioTap {
  public:
    explicit SystemTapAdapter(std::shared_ptr<SystemAudioTap> tap) : tap_(std::move(tap)) {}

    void setBufferCallback(AudioBufferCallback callback) override {
        // SystemCapture::replaceEngine() comes through here while a tap is running, so the
        // callback can change between buffers.
        tap_->onBuffer.set(std::move(callback));
    }
    // Replaces all three callbacks together; one left empty in the argument clears the earlier
    // one.
    void setStatusCallbacks(StatusCallbacks callbacks) override {
        tap_->onSilentPermissionHint = std::move(callbacks.onSilentPermissionHint);
        tap_->onSoundRecovered = std::move(callbacks.onSoundRecovered);
        tap_->onLost = std::move(callbacks.onLost);
    }
    // The completion is passed on as it is, with no change of queue; SystemCapture does that hop
    // itself.
    void start(std::function<void(Status)> completion) override {
        tap_->start(std::move(completion));
    }
    void stop() override { tap_->stop(); }

  private:
    std::shared_ptr<SystemAudioTap> tap_;
};

class MicCaptureAdapter final : public MicSource {
  public:
    explicit MicCaptureAdapter(std::shared_ptr<MicCapture> capture)
        : capture_(std::move(capture)) {}

    void setBufferCallback(AudioBufferCallback callback) override {
        capture_->onBuffer = std::move(callback);
    }
    // The result comes back from the call itself, where the tap reports through a completion.
    Status start() override { return capture_->start(); }
    void stop() override { capture_->stop(); }

  private:
    std::shared_ptr<MicCapture> capture_;
};

}  // namespace orvane
