#pragma once
// The system-audio tap device: everything the computer plays except one process's own streams,
// as one interleaved stereo float mix. It records each playback stream of every other process
// (following streams that appear, vanish or move between outputs), paces the mix by a stream on
// the default output's monitor, and tells its owner when the default output changes (the owner
// then has the tap follow the new one) or the sound server goes away.
//
// Create, start, query and destroy it on its owner's serial queue, never on the main thread's
// hot path: each call waits (bounded) for the server. The IO block and the handlers run on the
// sound server's loop thread; they must not block and must not call back into this object.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Result.h"

namespace orvane::pulse {

// The status for "the server has no default output" (an Error code, as the tap reports it).
inline constexpr long kNoDefaultOutput = -1;

struct OutputDevice {
    std::string sinkName;
    std::string monitorSourceName;
    std::uint32_t sampleRate = 0;
};

class PulseAudioTap {
  public:
    static constexpr unsigned kChannels = 2;
    using IOBlock = std::function<void(const float* interleavedStereo, std::uint32_t frames)>;
    using ChangeHandler = std::function<void()>;
    using LostHandler = std::function<void(int status)>;

    // Connects to the sound server. `excludedProcess`'s streams are never recorded. The handlers
    // are called at most once each (the first until follow() succeeds): a change of the default
    // output (or the end of the stream that paces the mix), and the loss of the server
    // connection. The caller owns the result; a failure carries the server's error code.
    static Result<std::unique_ptr<PulseAudioTap>> connect(const std::string& clientName,
                                                          pid_t excludedProcess,
                                                          ChangeHandler onDefaultOutputChanged,
                                                          LostHandler onLost);
    ~PulseAudioTap();

    PulseAudioTap(const PulseAudioTap&) = delete;
    PulseAudioTap& operator=(const PulseAudioTap&) = delete;

    // The current default output; Error code kNoDefaultOutput when there is none.
    Result<OutputDevice> defaultOutput();
    // Starts recording at `output`'s rate and calling `block` once per cycle of its monitor.
    // Precondition: called once.
    Status start(const OutputDevice& output, IOBlock block);
    // Paces the mix by `output`'s monitor from now on, at the rate given to start(). The
    // recordings of the playback streams and what they queued go on, so nothing is lost; the
    // previous output paces until the new one records. Re-arms the change handler. Precondition:
    // start() succeeded.
    Status follow(const OutputDevice& output);
    // True when a stream of another process is playing (not paused) on any output.
    bool othersOutputting();
    // The fragment size, in frames, the server granted the stream that paces the mix: larger
    // while the mix has been digital silence for a while. 0 before start().
    std::uint32_t pacingFragmentFrames();

    struct State;

  private:
    explicit PulseAudioTap(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace orvane::pulse
