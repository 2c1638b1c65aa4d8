#pragma once
// The audio engine's input: the default input device of the sound server as one input node,
// with a tap that receives its buffers. Install the tap, then prepare and start; stop ends the
// recording. All members are called from one thread (the owner's), never from the tap block;
// each may wait (bounded) for the sound server. The tap block runs on the server's loop thread
// and must not block.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/base/Result.h"

namespace orvane::pulse {

class AudioEngine {
  public:
    using TapBlock = std::function<void(const std::shared_ptr<audio::PcmBuffer>& buffer)>;

    // An engine not yet connected; the caller owns it.
    static std::unique_ptr<AudioEngine> create();
    ~AudioEngine();

    // The input node's output format on bus 0: 32-bit float interleaved at the default input's
    // rate and channel count. Fails when there is no server or no default input, or when that
    // input is the monitor of an output (it would hear what the computer plays).
    Result<audio::AudioFormat> inputFormat();
    // Each recorded buffer, as captured, goes to `block`; `bufferFrames` sets the size the
    // server delivers in.
    void installTap(std::uint32_t bufferFrames, const audio::AudioFormat& format, TapBlock block);
    void removeTap();
    // Connects to the server and checks the input.
    Status prepare();
    // Starts recording. On failure nothing is left recording.
    Status start();
    void stop();

    struct State;

  private:
    AudioEngine();
    std::unique_ptr<State> state_;
};

}  // namespace orvane::pulse
