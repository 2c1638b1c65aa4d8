/*
 * Records each eligible playback stream separately, queues the fragments in a mixer and delivers
 * the mix whenever the clock stream, a recording of the output's monitor, reports a cycle. The
 * clock contributes only its frame counts; its samples are ignored. Server events lead to
 * asynchronous look-ups, whose answers decide which streams to open, reopen or drop. The owner's
 * calls and the loop thread share one state object, guarded by the loop lock. Starting marks that
 * state as live before subscribing, and destruction clears the mark before tearing anything down.
 */
#include "platform/pulse/PulseAudioTap.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "platform/pulse/MonitorMixer.h"
#include "platform/pulse/PulseContext.h"
#include "platform/pulse/PulseQueries.h"
#include "platform/pulse/PulseRecordStream.h"

namespace orvane::pulse {
namespace {
constexpr const char* kStreamName = "Orvane system audio";
}  // namespace

// Everything below except the constructor and destructor runs on the loop thread or under the
// loop lock.
struct PulseAudioTap::State {
    struct Input {
        std::uint32_t sink = PA_INVALID_INDEX;
        std::unique_ptr<PulseRecordStream> stream;  // none while its sink's monitor is unknown
        // Set when the recording ended or could not be opened. consider() then opens it again even
        // if the playback stream is still on the same sink.
        bool ended = false;
    };

    std::unique_ptr<PulseContext> context;
    pid_t excluded = 0;
    ChangeHandler changed;
    LostHandler lost;
    // Lets one change through to the handler; follow() clears it to arm the handler again.
    bool changeReported = false;
    bool started = false;

    OutputDevice output;
    IOBlock block;
    std::optional<MonitorMixer> mixer;
    std::unique_ptr<PulseRecordStream> clock;
    std::uint64_t clockGeneration = 0;  // of the clock that paces; others' cycles are ignored
    std::map<std::uint32_t, Input> inputs;
    std::map<std::uint32_t, std::string> monitors;  // sink index -> its monitor source
    std::vector<float> scratch;
    std::vector<pa_operation*> operations;
    std::size_t silentFrames = 0;
    bool quiet = false;

    // 20 ms requested; the server delivers in about half that.
    std::uint32_t fragmentFrames() const { return std::max(output.sampleRate / 50, 64u); }
    // After a second of exact digital silence the streams ask for 100 ms fragments, so a quiet
    // meeting wakes the server and us far less often. The first sound switches back; it then
    // comes up to one large fragment late, and nothing is dropped.
    std::uint32_t quietFragmentFrames() const { return fragmentFrames() * 5; }
    std::uint32_t currentFragmentFrames() const {
        return quiet ? quietFragmentFrames() : fragmentFrames();
    }
    std::size_t quietAfterFrames() const { return output.sampleRate; }
    // Room for a large fragment of a stream and one of the clock queued at the switch back.
    std::size_t mixerMaxFrames() const {
        return std::max<std::size_t>(output.sampleRate / 5,
                                     2 * quietFragmentFrames() + fragmentFrames());
    }

    void setQuiet(bool on) {
        // onClockCycle() calls this on nearly every cycle, so an unchanged state must not send the
        // server new fragment requests.
        if (quiet == on) {
            return;
        }
        quiet = on;
        const std::uint32_t frames = currentFragmentFrames();
        if (clock) {
            clock->setFragmentFrames(frames);
        }
        for (auto& [index, input] : inputs) {
            if (input.stream && !input.ended) {
                input.stream->setFragmentFrames(frames);
            }
        }
    }

    static bool hasSound(const float* samples, std::size_t count) {
        // A null pointer stands for a hole in the recording and counts as silence.
        return samples && std::any_of(samples, samples + count, [](float v) { return v != 0.0f; });
    }

    // Takes over the caller's reference to the operation. Finished operations are released on the
    // next call, which keeps the list down to those still running plus a few just completed. Null,
    // a request that could not be issued, is ignored.
    void track(pa_operation* operation) {
        if (!operation) {
            return;
        }
        std::erase_if(operations, [](pa_operation* op) {
            if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
                return false;
            }
            pa_operation_unref(op);
            return true;
        });
        operations.push_back(operation);
    }

    // A cancelled operation no longer calls back, so no query can reach this object after it is
    // destroyed. The reference is released whether or not the operation had finished.
    void cancelOperations() {
        for (pa_operation* op : operations) {
            if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
                pa_operation_cancel(op);
            }
            pa_operation_unref(op);
        }
        operations.clear();
    }

    void reportChange() {
        if (!changeReported && changed) {
            // The latch is set before the handler runs, so later triggers are ignored until
            // follow() clears it.
            changeReported = true;
            changed();
        }
    }

    void onClockCycle(const float*, std::size_t frames) {
        if (frames == 0 || !block) {
            return;
        }
        // The buffer only grows and may be longer than this cycle, so the code below uses the
        // frame count and not its size.
        if (scratch.size() < frames * kChannels) {
            scratch.resize(frames * kChannels);
        }
        mixer->mix(frames, scratch.data());
        if (hasSound(scratch.data(), frames * kChannels)) {
            silentFrames = 0;
            // Sound resets the count, so only unbroken silence adds up. At 48000 Hz with cycles of
            // 480 frames, the 100th silent cycle in a row turns quiet on.
            setQuiet(false);
        } else if ((silentFrames += frames) >= quietAfterFrames()) {
            setQuiet(true);
        }
        block(scratch.data(), static_cast<std::uint32_t>(frames));
    }

    // Every stream of the tap records a monitor at the output's rate, in the current fragments,
    // and stays where it was opened.
    PulseRecordStream::Options recordOptions(const std::string& monitor) const {
        PulseRecordStream::Options options;
        options.name = kStreamName;
        options.device = monitor;
        options.rate = output.sampleRate;
        options.channels = kChannels;
        options.fragmentFrames = currentFragmentFrames();
        options.dontMove = true;
        return options;
    }

    // A record stream on `monitor` that paces the mix once `generation` is the clock's.
    Result<std::unique_ptr<PulseRecordStream>> openClock(const std::string& monitor,
                                                         std::uint64_t generation) {
        return PulseRecordStream::open(
            *context, recordOptions(monitor),
            [this, generation](const float* samples, std::size_t frames) {
                // The generation is captured by value. A clock opened by follow() is therefore
                // ignored until its number is made current, and the replaced one is ignored from
                // then on, so two clocks never both drain the mixer.
                if (generation == clockGeneration) {
                    onClockCycle(samples, frames);
                }
            },
            [this, generation](int) {
                // The end of a clock that does not pace, such as one still being tried out, is not
                // a change of output.
                if (generation == clockGeneration) {
                    reportChange();
                }
            });
    }

    // Drops the recording and also whatever it had queued. An index that was never recorded is
    // harmless, since both erasures then do nothing.
    void removeInput(std::uint32_t index) {
        inputs.erase(index);
        mixer->remove(index);
    }

    void openInput(std::uint32_t index, Input& input) {
        auto monitor = monitors.find(input.sink);
        if (monitor == monitors.end()) {
            input.stream.reset();
            // The monitor's name is needed to record. onSinkInfo() stores it when the answer
            // arrives and then opens the inputs that wait for that sink without a stream.
            track(pa_context_get_sink_info_by_index(context->raw(), input.sink, &onSinkInfo, this));
            return;
        }
        // The previous recording goes before the new one opens, so two streams do not push frames
        // under the same index.
        input.stream.reset();
        input.ended = false;
        // A new stream is likely to bring sound: hear it at once.
        silentFrames = 0;
        setQuiet(false);
        PulseRecordStream::Options options = recordOptions(monitor->second);
        // Narrows the recording to this one playback stream; the clock uses the same options
        // without it and takes the whole monitor.
        options.monitorSinkInput = index;
        // A stream recorded again after a move goes on after what it queued before.
        if (!mixer->contains(index)) {
            mixer->add(index);
        }
        auto stream = PulseRecordStream::open(
            *context, options,
            [this, index](const float* samples, std::size_t frames) {
                // Sound is detected as it is pushed, without waiting for the clock's next large
                // fragment. Outside quiet mode the scan is skipped.
                if (quiet && hasSound(samples, frames * kChannels)) {
                    silentFrames = 0;
                    setQuiet(false);
                }
                mixer->push(index, samples, frames);
            },
            [this, index](int) { onInputEnded(index); });
        if (stream) {
            input.stream = std::move(stream).value();
        } else {
            // The entry stays listed, so the next look-up of this playback stream tries again.
            input.ended = true;
        }
    }

    // A playback stream came, changed or moved: record it unless it is ours or a module's.
    void consider(const SinkInputInfo& info) {
        // A stream that carries no process ID cannot be matched to the excluded process and is
        // recorded.
        const bool ours = info.processID && *info.processID == excluded;
        if (info.client == PA_INVALID_INDEX || ours) {
            removeInput(info.index);
            return;
        }
        auto [found, inserted] = inputs.try_emplace(info.index);
        Input& input = found->second;
        const bool recording = input.stream && !input.ended;
        // Change events arrive for many reasons, and a stream already recorded on the same sink
        // must not be reopened for each. A different sink, or a recording that has ended, falls
        // through to openInput(). A new entry always does.
        if (!inserted && input.sink == info.sink && (recording || !monitors.count(info.sink))) {
            return;  // already recorded there, or waiting for that output's monitor
        }
        input.sink = info.sink;
        openInput(info.index, input);
    }

    // The server ends a playback stream's recording when the stream moves: look it up again.
    // What the recording queued stays in the mix, and its next recording goes on after it.
    void onInputEnded(std::uint32_t index) {
        auto found = inputs.find(index);
        if (found == inputs.end()) {
            return;
        }
        // The stream object is still running this callback: keep it until the next look-up.
        found->second.ended = true;
        track(pa_context_get_sink_input_info(context->raw(), index, &onSinkInputInfo, this));
    }

    void onEvent(pa_subscription_event_type_t event, std::uint32_t index) {
        // Nothing is acted on before start() has set up the mixer or after destruction has begun.
        if (!started) {
            return;
        }
        const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        pa_context* c = context->raw();
        switch (facility) {
            case PA_SUBSCRIPTION_EVENT_SINK_INPUT:
                if (type == PA_SUBSCRIPTION_EVENT_REMOVE) {
                    removeInput(index);
                } else {
                    // New and changed streams take the same path: the event carries only an index,
                    // so the details are fetched and consider() decides.
                    track(pa_context_get_sink_input_info(c, index, &onSinkInputInfo, this));
                }
                break;
            case PA_SUBSCRIPTION_EVENT_SINK:
                if (type == PA_SUBSCRIPTION_EVENT_REMOVE) {
                    // The index may later name another sink, whose monitor must then be looked up
                    // anew.
                    monitors.erase(index);
                } else {
                    track(pa_context_get_sink_info_by_index(c, index, &onSinkInfo, this));
                }
                break;
            case PA_SUBSCRIPTION_EVENT_SERVER:
                track(pa_context_get_server_info(c, &onServerInfo, this));
                break;
            default:
                break;
        }
    }

    static void onSinkInputInfo(pa_context*, const pa_sink_input_info* info, int eol, void* data) {
        auto* self = static_cast<State*>(data);
        // The server calls this once per entry with eol 0 and then once more without an entry. A
        // stream that vanished before the query was answered yields only an error call, which is
        // ignored too.
        if (eol == 0 && info && self->started) {
            self->consider(toSinkInputInfo(*info));
        }
    }

    static void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* data) {
        auto* self = static_cast<State*>(data);
        if (eol != 0 || !info || !self->started || !info->monitor_source_name) {
            return;
        }
        // Inputs can be waiting only while the monitor is unknown, so a later change of the sink
        // just refreshes the name.
        const bool known = self->monitors.count(info->index) != 0;
        self->monitors[info->index] = info->monitor_source_name;
        if (known) {
            return;
        }
        for (auto& [index, input] : self->inputs) {
            if (input.sink == info->index && !input.stream) {
                // openInput() alters the entry but adds or removes none, so the loop's iterator
                // stays valid.
                self->openInput(index, input);
            }
        }
    }

    // The server also announces changes of the default input: only a new default output counts.
    static void onServerInfo(pa_context*, const pa_server_info* info, void* data) {
        auto* self = static_cast<State*>(data);
        if (!info || !self->started) {
            return;
        }
        const std::string sink = info->default_sink_name ? info->default_sink_name : "";
        if (sink != self->output.sinkName) {
            self->reportChange();
        }
    }
};

PulseAudioTap::PulseAudioTap(std::unique_ptr<State> state) : state_(std::move(state)) {}

// The mark is cleared first so that late callbacks do nothing, then pending queries and streams
// go, all under the loop lock. The guard's scope ends before the context is destroyed because the
// guard refers to it.
PulseAudioTap::~PulseAudioTap() {
    if (!state_->context) {
        return;
    }
    {
        PulseContext::Guard guard(*state_->context);
        state_->started = false;
        state_->cancelOperations();
        state_->inputs.clear();
        state_->clock.reset();
        state_->context->setLostHandler(nullptr);
    }
    state_->context.reset();
}

Result<std::unique_ptr<PulseAudioTap>> PulseAudioTap::connect(const std::string& clientName,
                                                              pid_t excludedProcess,
                                                              ChangeHandler onDefaultOutputChanged,
                                                              LostHandler onLost) {
    auto context = PulseContext::connect(clientName);
    if (!context) {
        return context.error();
    }
    auto state = std::make_unique<State>();
    state->context = std::move(context).value();
    state->excluded = excludedProcess;
    state->changed = std::move(onDefaultOutputChanged);
    state->lost = std::move(onLost);
    State* raw = state.get();
    state->context->setLostHandler([raw](int code) {
        if (raw->lost) {
            // The handler is moved out before it is called, so a second loss finds it empty and it
            // runs at most once.
            auto lost = std::move(raw->lost);
            raw->lost = nullptr;
            lost(code);
        }
    });
    return std::unique_ptr<PulseAudioTap>(new PulseAudioTap(std::move(state)));
}

Result<OutputDevice> PulseAudioTap::defaultOutput() {
    auto defaults = serverDefaults(*state_->context);
    if (!defaults) {
        return defaults.error();
    }
    const Error none{kErrorDomain, kNoDefaultOutput, "There is no default output device."};
    if (defaults.value().sinkName.empty()) {
        return none;
    }
    auto sink = sinkNamed(*state_->context, defaults.value().sinkName);
    if (!sink) {
        return sink.error();
    }
    // A sink without a monitor cannot pace the mix, and a rate of 0 would leave the fragment and
    // ring sizes without a basis.
    if (!sink.value() || sink.value()->monitorSourceName.empty() || sink.value()->rate == 0) {
        return none;
    }
    return OutputDevice{sink.value()->name, sink.value()->monitorSourceName, sink.value()->rate};
}

Status PulseAudioTap::start(const OutputDevice& output, IOBlock block) {
    State& s = *state_;
    // A sink that appears after this list was taken is still found: openInput() asks for any
    // monitor it does not know.
    auto sinks = allSinks(*s.context);
    if (!sinks) {
        return sinks.error();
    }
    {
        PulseContext::Guard guard(*s.context);
        // The output must be stored before the mixer is built, because the mixer's sizes are
        // derived from its sample rate. Both must be in place before events and cycles are let in.
        s.output = output;
        s.block = std::move(block);
        s.mixer.emplace(s.fragmentFrames(), s.mixerMaxFrames());
        for (const SinkInfo& sink : sinks.value()) {
            s.monitors[sink.index] = sink.monitorSourceName;
        }
        s.started = true;
    }
    auto mask = static_cast<pa_subscription_mask_t>(
        PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER);
    // Subscribing before the playing streams are listed leaves no gap: a stream that starts in
    // between is reported by an event. One that turns up both ways is opened once, since
    // consider() skips what is already recorded.
    if (Status subscribed =
            s.context->subscribe(mask, [&s](pa_subscription_event_type_t event,
                                            std::uint32_t index) { s.onEvent(event, index); });
        !subscribed) {
        return subscribed;
    }
    {
        PulseContext::Guard guard(*s.context);
        // The number is made current at once, as there is no earlier clock to keep pacing.
        auto clock = s.openClock(output.monitorSourceName, ++s.clockGeneration);
        if (!clock) {
            return clock.error();
        }
        s.clock = std::move(clock).value();
    }
    if (Status ready = s.clock->waitReady(); !ready) {
        return ready;
    }
    auto playing = allSinkInputs(*s.context);
    if (!playing) {
        return playing.error();
    }
    PulseContext::Guard guard(*s.context);
    for (const SinkInputInfo& input : playing.value()) {
        s.consider(input);
    }
    return success();
}

Status PulseAudioTap::follow(const OutputDevice& output) {
    State& s = *state_;
    std::unique_ptr<PulseRecordStream> clock;
    std::uint64_t generation = 0;
    {
        PulseContext::Guard guard(*s.context);
        // The next number is only reserved here. Until the new stream is ready the old clock still
        // matches clockGeneration and keeps pacing, and a failure leaves it in charge.
        generation = s.clockGeneration + 1;
        auto opened = s.openClock(output.monitorSourceName, generation);
        if (!opened) {
            return opened.error();
        }
        clock = std::move(opened).value();
    }
    Status ready = clock->waitReady();
    PulseContext::Guard guard(*s.context);
    if (!ready) {
        // The guard was declared after the stream and would be released first on return, so the
        // stream is destroyed explicitly while the lock is held.
        clock.reset();
        return ready;
    }
    s.clock = std::move(clock);
    s.clockGeneration = generation;
    // The mix may have gone quiet or heard sound again while the new clock started.
    s.clock->setFragmentFrames(s.currentFragmentFrames());
    // The sample rate is left alone: the rings were sized for the rate given to start(), and the
    // playback streams are being recorded at it.
    s.output.sinkName = output.sinkName;
    s.output.monitorSourceName = output.monitorSourceName;
    // Cleared before the query below, whose answer could otherwise not be reported.
    s.changeReported = false;
    // A change made while the new clock started went unreported: compare once more.
    s.track(pa_context_get_server_info(s.context->raw(), &State::onServerInfo, &s));
    return success();
}

bool PulseAudioTap::othersOutputting() {
    auto inputs = allSinkInputs(*state_->context);
    if (!inputs) {
        // A failed query counts as nobody playing.
        return false;
    }
    for (const SinkInputInfo& input : inputs.value()) {
        // Unlike in consider(), a stream without a process ID does not count here, since it cannot
        // be shown to belong to another process.
        if (input.processID && *input.processID != state_->excluded && !input.corked) {
            return true;
        }
    }
    return false;
}

std::uint32_t PulseAudioTap::pacingFragmentFrames() {
    // setQuiet() may be changing the fragment size on the loop thread, so the granted value is
    // read under the lock.
    PulseContext::Guard guard(*state_->context);
    return state_->clock ? state_->clock->grantedFragmentFrames() : 0;
}

}  // namespace orvane::pulse
