/*
 * Records the default input and hands each captured fragment to the tap as a newly created buffer.
 * Preparing connects on first use, looks up the default source and caches its description and
 * format; starting opens a record stream from that cache. From then on the stream's callback runs
 * on the loop thread and passes samples through the shared state to the tap. Stopping drops the
 * stream, connection and cached format but keeps the tap, so a later start looks up the default
 * input afresh.
 */
#include "platform/pulse/AudioEngine.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <span>

#include "platform/pulse/PulseContext.h"
#include "platform/pulse/PulseQueries.h"
#include "platform/pulse/PulseRecordStream.h"

namespace orvane::pulse {
namespace {
constexpr const char* kClientName = "Orvane Microphone";
constexpr std::uint32_t kDefaultBufferFrames = 2048;
}  // namespace

// A set format implies a set source and an open context: lookUpInput() fills them in that order
// and stop() clears all three. start() relies on this when it dereferences source and context.
struct AudioEngine::State {
    std::unique_ptr<PulseContext> context;
    std::optional<SourceInfo> source;
    std::optional<audio::AudioFormat> format;
    std::uint32_t bufferFrames = kDefaultBufferFrames;
    TapBlock tap;  // read on the loop thread under the loop lock
    std::unique_ptr<PulseRecordStream> stream;

    Status connect() {
        if (context) {
            return success();
        }
        auto connected = PulseContext::connect(kClientName);
        if (!connected) {
            return connected.error();
        }
        context = std::move(connected).value();
        return success();
    }

    // Nothing is cached until every check has passed, so a failed look-up is repeated on the next
    // call. The connection made on the way is kept and connect() reuses it.
    Result<audio::AudioFormat> lookUpInput() {
        if (Status connected = connect(); !connected) {
            return connected.error();
        }
        auto defaults = serverDefaults(*context);
        if (!defaults) {
            return defaults.error();
        }
        const Error noInput{kErrorDomain, PA_ERR_NOENTITY, "No audio input device is available."};
        if (defaults.value().sourceName.empty()) {
            return noInput;
        }
        auto found = sourceNamed(*context, defaults.value().sourceName);
        if (!found) {
            return found.error();
        }
        if (!found.value()) {
            return noInput;
        }
        if (found.value()->monitorOfSink) {
            return Error{kErrorDomain, PA_ERR_NOTSUPPORTED,
                         "The default audio input \"" + found.value()->name +
                             "\" is the monitor of an output device, not a microphone."};
        }
        auto made = audio::AudioFormat::make(found.value()->rate, found.value()->channels, true);
        if (!made) {
            return made.error();
        }
        source = found.value();
        format = made.value();
        return made.value();
    }

    void deliver(const float* samples, std::size_t frames) {
        // Without a tap the stream still runs and its fragments are discarded here.
        if (!tap || frames == 0 || !format) {
            return;
        }
        auto buffer = audio::PcmBuffer::create(*format, static_cast<std::uint32_t>(frames));
        if (!buffer) {
            return;
        }
        // The samples are interleaved in one plane, so 480 stereo frames are 960 floats, or 3840
        // bytes.
        const std::size_t count = frames * format->channelCount;
        if (samples) {
            std::memcpy(buffer->plane(0), samples, count * sizeof(float));
        }  // else a hole: the buffer stays zeroed
        buffer->setFrameLength(static_cast<std::uint32_t>(frames));
        tap(buffer);
    }
};

std::unique_ptr<AudioEngine> AudioEngine::create() {
    return std::unique_ptr<AudioEngine>(new AudioEngine());
}

AudioEngine::AudioEngine() : state_(std::make_unique<State>()) {}

AudioEngine::~AudioEngine() {
    stop();
}

Result<audio::AudioFormat> AudioEngine::inputFormat() {
    // The cached format is returned without asking the server, so a new default input is seen only
    // after stop().
    if (state_->format) {
        return *state_->format;
    }
    return state_->lookUpInput();
}

void AudioEngine::installTap(std::uint32_t bufferFrames, const audio::AudioFormat&,
                             TapBlock block) {
    auto install = [&] {
        // A request for 0 frames is raised to 1. The value is read when start() opens the stream,
        // so changing it later leaves a running stream as it is.
        state_->bufferFrames = std::max(bufferFrames, 1u);
        state_->tap = std::move(block);
    };
    // Once connected, deliver() may be reading the tap on the loop thread, so the swap needs the
    // loop lock. Before that there is no context to lock and no stream to race with.
    if (state_->context) {
        PulseContext::Guard guard(*state_->context);
        install();
    } else {
        install();
    }
}

void AudioEngine::removeTap() {
    installTap(state_->bufferFrames, audio::AudioFormat{}, nullptr);
}

Status AudioEngine::prepare() {
    auto format = inputFormat();
    if (!format) {
        return format.error();
    }
    return success();
}

Status AudioEngine::start() {
    if (Status prepared = prepare(); !prepared) {
        return prepared;
    }
    State& s = *state_;
    if (s.stream) {
        return success();
    }
    PulseRecordStream::Options options;
    options.name = "Orvane microphone";
    // Rate and channels are the source's own, the same values the cached format was made from, so
    // deliver() can size its copy by that format.
    options.device = s.source->name;
    options.rate = s.source->rate;
    options.channels = s.source->channels;
    options.fragmentFrames = s.bufferFrames;
    options.dontMove = true;
    {
        PulseContext::Guard guard(*s.context);
        auto stream = PulseRecordStream::open(
            *s.context, options,
            [&s](const float* samples, std::size_t frames) { s.deliver(samples, frames); },
            nullptr);
        if (!stream) {
            return stream.error();
        }
        s.stream = std::move(stream).value();
    }
    if (Status ready = s.stream->waitReady(); !ready) {
        // This also closes the connection and clears the cache, so the next start() begins with a
        // new look-up.
        stop();
        return ready;
    }
    return success();
}

void AudioEngine::stop() {
    if (!state_->context) {
        return;
    }
    {
        // The stream is destroyed under the loop lock so that deliver() cannot be running
        // meanwhile. The guard refers to the context, so its scope has to end before the context
        // is reset.
        PulseContext::Guard guard(*state_->context);
        state_->stream.reset();
    }
    state_->context.reset();
    state_->format.reset();
    state_->source.reset();
}

}  // namespace orvane::pulse
