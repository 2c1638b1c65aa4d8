/*
 * Records float samples from a source or a single playback stream and hands them to a read
 * handler. open() only sends the connection request; the outcome arrives later in onState, which
 * wakes waitReady() through state_ and reports an end to the end handler. Once the stream runs,
 * onRead drains its buffer on the loop thread. Sizes are in frames for callers and in bytes for
 * libpulse, with frameBytes() converting between them.
 */
#include "platform/pulse/PulseRecordStream.h"

namespace orvane::pulse {

PulseRecordStream::PulseRecordStream(PulseContext& context, Options options)
    : context_(context), options_(std::move(options)) {}

Result<std::unique_ptr<PulseRecordStream>> PulseRecordStream::open(PulseContext& context,
                                                                   const Options& options,
                                                                   ReadHandler onRead,
                                                                   EndHandler onEnd) {
    std::unique_ptr<PulseRecordStream> self(new PulseRecordStream(context, options));
    self->read_ = std::move(onRead);
    self->end_ = std::move(onEnd);
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, options.rate, options.channels};
    pa_channel_map map;
    pa_channel_map_init_auto(&map, options.channels, PA_CHANNEL_MAP_DEFAULT);
    self->stream_ = pa_stream_new(context.raw(), options.name.c_str(), &spec, &map);
    if (!self->stream_) {
        return pulseError(context.lastError(), "Could not create the record stream");
    }
    // Both callbacks are set before connecting, so no state change or data goes unseen.
    pa_stream_set_state_callback(self->stream_, &PulseRecordStream::onState, self.get());
    pa_stream_set_read_callback(self->stream_, &PulseRecordStream::onRead, self.get());
    // This tests whether an index is present, not its value, as 0 is a valid index. libpulse
    // accepts the choice only before the stream connects.
    if (options.monitorSinkInput &&
        pa_stream_set_monitor_stream(self->stream_, *options.monitorSinkInput) < 0) {
        return pulseError(context.lastError(), "Could not select the playback stream");
    }
    pa_buffer_attr attr;
    // The value -1 leaves a field to the server. Of these, tlength, prebuf and minreq matter only
    // for playback.
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(-1);
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    // In bytes: the default 480 frames of 2 channels make 480 * 8 = 3840, or 10 ms at 48000 Hz.
    attr.fragsize = options.fragmentFrames * self->frameBytes();
    auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY |
                                                (options.dontMove ? PA_STREAM_DONT_MOVE : 0));
    // An empty device name is passed as null, which lets the server pick the source.
    if (pa_stream_connect_record(self->stream_,
                                 options.device.empty() ? nullptr : options.device.c_str(), &attr,
                                 flags) < 0) {
        return pulseError(context.lastError(), "Could not connect the record stream");
    }
    return self;
}

PulseRecordStream::~PulseRecordStream() {
    if (!stream_) {
        return;
    }
    // Cleared first, so that disconnecting cannot call back into an object being destroyed.
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    // A stream that open() gave up on before connecting is not in a good state and only needs its
    // reference dropped.
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) {
        pa_stream_disconnect(stream_);
    }
    pa_stream_unref(stream_);
}

Status PulseRecordStream::waitReady(std::chrono::milliseconds timeout) {
    const pa_stream_state_t state = state_.waitFor(timeout, [](pa_stream_state_t current) {
        return current == PA_STREAM_READY || !PA_STREAM_IS_GOOD(current);
    });
    if (state == PA_STREAM_READY) {
        return success();
    }
    // The wait itself needs no loop lock, but the stream and the context's error code do.
    PulseContext::Guard guard(context_);
    // A stream still being created ran out of time; a failed one takes the context's error, or
    // PA_ERR_UNKNOWN if none was recorded.
    const int code =
        PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)) ? PA_ERR_TIMEOUT : context_.lastError();
    return pulseError(code == PA_OK ? PA_ERR_UNKNOWN : code, "Could not start recording");
}

std::uint32_t PulseRecordStream::frameBytes() const {
    return static_cast<std::uint32_t>(sizeof(float) * options_.channels);
}

void PulseRecordStream::setFragmentFrames(std::uint32_t frames) {
    // libpulse has buffer attributes only for a ready stream. Before that the call changes
    // nothing, options_ included.
    const pa_buffer_attr* current = pa_stream_get_state(stream_) == PA_STREAM_READY
                                        ? pa_stream_get_buffer_attr(stream_)
                                        : nullptr;
    if (frames == options_.fragmentFrames || !current) {
        return;
    }
    options_.fragmentFrames = frames;
    // Starts from the attributes in force, so only the fragment size changes.
    pa_buffer_attr attr = *current;
    attr.fragsize = frames * frameBytes();
    // The answer only updates the stream's attributes; nothing waits for it.
    if (pa_operation* op = pa_stream_set_buffer_attr(stream_, &attr, nullptr, nullptr)) {
        pa_operation_unref(op);
    }
}

// The server may grant another size than the one asked for. Division rounds down to whole frames:
// 3840 bytes at 8 per frame give 480.
std::uint32_t PulseRecordStream::grantedFragmentFrames() const {
    if (pa_stream_get_state(stream_) != PA_STREAM_READY) {
        return 0;
    }
    const pa_buffer_attr* attr = pa_stream_get_buffer_attr(stream_);
    return attr ? attr->fragsize / frameBytes() : 0;
}

void PulseRecordStream::onState(pa_stream* stream, void* data) {
    auto* self = static_cast<PulseRecordStream*>(data);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    self->state_.set(state);
    if (!PA_STREAM_IS_GOOD(state) && !self->ended_) {
        // Set before the handler runs, so it is called at most once. It also runs for a stream
        // that fails before it was ever ready.
        self->ended_ = true;
        if (self->end_) {
            const int code = pa_context_errno(pa_stream_get_context(stream));
            self->end_(code == PA_OK ? PA_ERR_KILLED : code);
        }
    }
}

void PulseRecordStream::onRead(pa_stream* stream, std::size_t, void* data) {
    auto* self = static_cast<PulseRecordStream*>(data);
    const std::size_t frameBytes = self->frameBytes();
    const void* samples = nullptr;
    std::size_t bytes = 0;
    // Reads until the buffer is empty, which peek reports as 0 bytes. A hole has a length but null
    // samples, and is passed on so that the handler can keep time.
    while (pa_stream_peek(stream, &samples, &bytes) == 0 && bytes > 0) {
        if (self->read_) {
            self->read_(static_cast<const float*>(samples), bytes / frameBytes);
        }
        // Needed even without a handler: until the fragment is dropped, peek returns the same one
        // and the loop would not end.
        pa_stream_drop(stream);
    }
}

}  // namespace orvane::pulse
