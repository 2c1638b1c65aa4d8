#pragma once
// AudioTap and MicSource: what the session needs of the system-audio tap and the microphone.
// The adapters in adapters/CaptureAdapters.h wrap SystemAudioTap and MicCapture; tests inject
// fakes that expose the callbacks.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio/PcmBuffer.h"
#include "platform/base/Result.h"

namespace orvane {

// Called on the capture thread for every buffer; must not block.
using AudioBufferCallback = std::function<void(const std::shared_ptr<audio::PcmBuffer>&)>;

// Everything the computer plays except this process's own output, as mono buffers.
// Main queue only, except that setBufferCallback() may replace the callback while the capture
// thread keeps calling it (the swap is atomic).
class AudioTap {
  public:
    using Status = std::int32_t;  // 0 runs; anything else is the sound server's status

    struct StatusCallbacks {
        // Only zeros arrive while another program plays.
        std::function<void()> onSilentPermissionHint;
        // Sound arrived after the silent hint.
        std::function<void()> onSoundRecovered;
        // The capture could not follow a change of output, or the sound server went away.
        std::function<void(Status)> onLost;
    };

    virtual ~AudioTap() = default;
    virtual void setBufferCallback(AudioBufferCallback callback) = 0;
    // The status callbacks run on the main queue.
    virtual void setStatusCallbacks(StatusCallbacks callbacks) = 0;
    // Starts capturing; `completion` runs once on the main queue with the status.
    virtual void start(std::function<void(Status)> completion) = 0;
    // Never waits for the tap's own queue.
    virtual void stop() = 0;
};

// The default input device. Main queue only; the buffer callback is set before start().
class MicSource {
  public:
    virtual ~MicSource() = default;
    virtual void setBufferCallback(AudioBufferCallback callback) = 0;
    // A failure carries the reason and leaves nothing running.
    virtual Status start() = 0;
    // Safe when not started.
    virtual void stop() = 0;
};

}  // namespace orvane
