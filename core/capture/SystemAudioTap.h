#pragma once
// Captures everything the computer plays except this process's own output, as mono float
// buffers at the default output's rate. One tap per capture run: create it, fill the callbacks
// on the main thread, start() once, stop() at the end of the run.
//
// Threads: start() and stop() may be called from any thread; the work runs on the tap's serial
// queue "com.orvane.system-audio-tap". onBuffer runs on the capture thread; every other callback
// and the start completion run on the main queue. onFormat is called synchronously on the main
// queue while the tap builds, so the main thread must never wait synchronously for the tap.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/capture/SilenceWatch.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/dispatch/CallbackHolder.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/Timer.h"

namespace orvane {
namespace pulse {
class PulseAudioTap;
}

class SystemAudioTap final : public std::enable_shared_from_this<SystemAudioTap> {
  public:
    using Status = std::int32_t;  // 0 runs; -1 no format or default output; else the server's
    using Completion = std::function<void(Status)>;

    // The caller owns the tap. `clock` times the silence rules (real time by default).
    static std::shared_ptr<SystemAudioTap> create(SilenceWatch::Clock clock = nullptr);
    static constexpr double kSilenceBatchSeconds = 0.02;
    ~SystemAudioTap();

    // The mono format, told at every build: at the start and after the server connection is
    // made again. A change of default output keeps the format (the server converts).
    std::function<void(const audio::AudioFormat&)> onFormat;
    // Each mono buffer, on the capture thread; may be replaced while the tap runs. Exact
    // silence may come in batches of kSilenceBatchSeconds (plus at most one block).
    dispatch::CallbackHolder<void(const std::shared_ptr<audio::PcmBuffer>&)> onBuffer;
    // A rebuild after a change of default output kept failing for kRebuildGrace, or the sound
    // server went away.
    std::function<void(Status)> onLost;
    // The input stayed exactly zero for 3 s while another process played.
    std::function<void()> onSilentPermissionHint;
    // Sound arrived after the hint.
    std::function<void()> onSoundRecovered;

    // How long a rebuild keeps trying: a server may briefly name a default output that does not
    // exist (PipeWire does while it picks the next one after an output is removed).
    static constexpr std::chrono::milliseconds kRebuildGrace{1000};
    static constexpr std::chrono::milliseconds kRebuildRetryInterval{50};

    // Whether a non-zero status says the sound server stopped (or cannot be reached).
    static bool soundServerStopped(Status status);
    // The cause a non-zero status names, in words ("there is no default output device").
    static std::string statusCause(Status status);

    // Builds the capture and calls `completion` with the status on the main queue.
    void start(Completion completion);
    // Tears the capture down. The callbacks stay set; from the call on, no rebuild starts and
    // none reaches the main queue (one under way finishes).
    void stop();

    bool isRunningForTesting() const { return running_; }

  private:
    explicit SystemAudioTap(SilenceWatch::Clock clock);
    Status build();
    void teardown();
    enum class Rebuild { followOutput, reconnect };
    void rebuildAfterChange(std::uint64_t generation, Rebuild kind);
    void tryRebuild(dispatch::TimePoint giveUpAt, Rebuild kind);
    Status followDefaultOutput();
    bool rebuildWanted() const;
    void ioCycle(const float* samples, std::uint32_t frames, const audio::AudioFormat& tapFormat,
                 const audio::AudioFormat& monoFormat);
    // Digital silence comes in blocks of a few milliseconds while a player keeps its stream
    // open; it is handed over in batches of kSilenceBatchSeconds, saving the engine and the
    // recorder most of their wake-ups. Sound is never held: the pending silence goes first.
    // Returns whether this cycle's (silent) buffer was taken into the batch.
    using BufferCallback = std::function<void(const std::shared_ptr<audio::PcmBuffer>&)>;
    bool batchSilence(bool sound, std::uint32_t frames, const audio::AudioFormat& monoFormat,
                      const BufferCallback& callback);
    void checkPermission();
    void deliverOnMain(std::function<void(SystemAudioTap&)> call);

    SilenceWatch watch_;
    std::shared_ptr<dispatch::SerialQueue> queue_;
    // Touched only on queue_.
    std::unique_ptr<pulse::PulseAudioTap> device_;
    bool listening_ = false;
    std::uint64_t generation_ = 0;
    std::shared_ptr<dispatch::Timer> retry_;
    std::atomic<bool> running_{false};
    // Set by stop() at once, before its work reaches the queue.
    std::atomic<bool> stopRequested_{false};
    // Touched only on the capture thread.
    std::uint32_t pendingSilentFrames_ = 0;
    audio::AudioFormat pendingSilenceFormat_;
};

}  // namespace orvane
