#pragma once
// The user's microphone for the "My Mic" channel: buffers of the default input device in its
// own format (32-bit float, interleaved), neither recorded nor down-mixed.
//
// Threads: start() and stop() on the main thread (each waits, bounded, for the sound server).
// onBuffer is set once before start() and runs on the capture thread; it must not block.

#include <functional>
#include <memory>

#include "platform/audio/PcmBuffer.h"
#include "platform/base/Result.h"

namespace orvane {
namespace pulse {
class AudioEngine;
}

class MicCapture final {
  public:
    static constexpr std::uint32_t kBufferFrames = 2048;

    // The caller owns the capture.
    static std::shared_ptr<MicCapture> create();
    ~MicCapture();

    std::function<void(const std::shared_ptr<audio::PcmBuffer>&)> onBuffer;

    // Replaces any running capture with a new one on the current default input. A failure
    // carries the sound server's reason and leaves no capture running.
    Status start();
    // Safe when not started.
    void stop();

  private:
    MicCapture() = default;
    std::unique_ptr<pulse::AudioEngine> engine_;
};

}  // namespace orvane
