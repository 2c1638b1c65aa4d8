#pragma once
// A record stream of 32-bit float samples on one source, or on one playback stream when
// `monitorSinkInput` is set. Used only inside platform/pulse. Create and destroy it with the loop
// lock held (or on the loop thread); handlers run on the loop thread and must never wait.

#include <pulse/pulseaudio.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/Result.h"
#include "platform/dispatch/WatchedValue.h"
#include "platform/pulse/PulseContext.h"

namespace orvane::pulse {

class PulseRecordStream {
  public:
    // `samples` is null for a hole in the stream (the frames are silence).
    using ReadHandler = std::function<void(const float* samples, std::size_t frames)>;
    // The stream failed or was ended by the server (its source or playback stream went away).
    using EndHandler = std::function<void(int error)>;

    struct Options {
        std::string name;
        std::string device;  // source name
        std::uint32_t rate = 48000;
        std::uint8_t channels = 2;
        std::optional<std::uint32_t> monitorSinkInput;
        std::uint32_t fragmentFrames = 480;
        bool dontMove = false;
    };

    // Starts connecting; the caller owns the result. Precondition: loop lock held.
    static Result<std::unique_ptr<PulseRecordStream>> open(PulseContext& context,
                                                           const Options& options,
                                                           ReadHandler onRead, EndHandler onEnd);
    // Precondition: loop lock held, or on the loop thread.
    ~PulseRecordStream();

    PulseRecordStream(const PulseRecordStream&) = delete;
    PulseRecordStream& operator=(const PulseRecordStream&) = delete;

    // Waits, without the loop lock and off the loop thread, until the stream records or fails.
    Status waitReady(std::chrono::milliseconds timeout = kDefaultTimeout);
    const Options& options() const { return options_; }
    // Asks the server for another fragment size on the running stream, without waiting for its
    // answer. Precondition: loop lock held, or on the loop thread.
    void setFragmentFrames(std::uint32_t frames);
    // The fragment size the server granted, in frames; 0 before the stream records.
    // Precondition: loop lock held, or on the loop thread.
    std::uint32_t grantedFragmentFrames() const;

  private:
    PulseRecordStream(PulseContext& context, Options options);
    static void onState(pa_stream* stream, void* self);
    static void onRead(pa_stream* stream, std::size_t bytes, void* self);
    std::uint32_t frameBytes() const;

    PulseContext& context_;
    Options options_;
    pa_stream* stream_ = nullptr;
    ReadHandler read_;
    EndHandler end_;
    dispatch::WatchedValue<pa_stream_state_t> state_{PA_STREAM_UNCONNECTED};
    bool ended_ = false;
};

}  // namespace orvane::pulse
