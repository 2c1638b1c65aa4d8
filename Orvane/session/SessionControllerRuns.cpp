// SessionController, its capture runs: from the start to the stop, what the engine starter, the
// system capture and the My Mic pipeline report becomes published state, status texts and the
// run's usage events. Main queue only.

#include <cstdlib>

#include "Orvane/session/RecordedDuration.h"
#include "Orvane/session/SessionController.h"
#include "core/capture/SystemAudioTap.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/text/Unicode.h"

namespace orvane {

namespace {

// The switch has no default, so a compiler can warn when a status is added. notDetermined leaves
// it by `break` and shares the final return with a value outside the enum.
std::string speechStatusName(SpeechAuthorization status) {
    switch (status) {
        case SpeechAuthorization::authorized:
            return "authorized";
        case SpeechAuthorization::denied:
            return "denied";
        case SpeechAuthorization::restricted:
            return "restricted";
        case SpeechAuthorization::notDetermined:
            break;
    }
    return "not_determined";
}

TelemetryProps tapResult(const char* status) {
    return {{"status", TelemetryValue::string(status)}};
}

// Runs `body` on the main queue when the controller still exists by then; callers on other
// threads hold it only weakly, so it is never released off the main queue.
void onMainIfAlive(std::weak_ptr<SessionController> weak,
                   std::function<void(SessionController&)> body) {
    // The weak pointer is locked when the block runs, not when it is queued, so a controller
    // destroyed in between is skipped. `self` then keeps it alive until `body` returns.
    dispatch::mainQueue()->async([weak = std::move(weak), body = std::move(body)] {
        if (auto self = weak.lock()) {
            body(*self);
        }
    });
}

}  // namespace

std::string SessionController::tapStartFailedText(std::int32_t status) {
    return "System audio capture could not start: " + SystemAudioTap::statusCause(status) +
           " (PulseAudio status " + std::to_string(status) + ").";
}

// Both texts tell the user to click Start, because the hook that shows them also stops the
// session.
std::string SessionController::outputLostText(std::int32_t status) {
    const std::string code = "(PulseAudio status " + std::to_string(status) + ")";
    if (SystemAudioTap::soundServerStopped(status)) {
        return "The sound server stopped " + code + ". Click Start to reconnect.";
    }
    return "Audio output changed and capture could not follow it: " +
           SystemAudioTap::statusCause(status) + " " + code + ". Click Start to reconnect.";
}

// Promises that subtitles go on: refreshRecordingState, which shows this text, leaves the run
// going.
std::string SessionController::recordingStoppedText(const RecordingFailure& failure) {
    return "The recording stopped at " + formatRecordedDuration(failure.atSeconds) + ": " +
           failure.reason + ". Subtitles go on; Stop and Start to record again.";
}

void SessionController::onMain(std::function<void(SessionController&)> body) {
    onMainIfAlive(weak_from_this(), std::move(body));
}

// ---- Start -----------------------------------------------------------------------------------

void SessionController::startSession() {
    // Comes before the speech consent, so a user whose sound cannot be captured is not asked for a
    // permission that would not help.
    if (!services_.canCaptureSystemAudio()) {
        setStatusMessage(std::string(kNoSoundServerText));
        return;
    }
    // Both conditions are needed. A pack that is ready but does not support the source language
    // leads to the consent request below.
    if (services_.engines->isPackReady() && services_.engines->supports(sourceLocaleID())) {
        // The model pack needs no speech-recognition consent.
        beginSystemAudioCapture();
        return;
    }
    // Asking does not start anything yet: capture begins in the reply, once it has been passed to
    // the main queue, and only for `authorized`. Any other status ends with the denied text.
    services_.permissions->requestSpeechAuthorization(
        [weak = weak_from_this()](SpeechAuthorization status) {
            onMainIfAlive(weak, [status](SessionController& self) {
                self.services_.telemetry->track(
                    TelemetryEventName::permSpeechResult,
                    {{"status", TelemetryValue::string(speechStatusName(status))}});
                if (status == SpeechAuthorization::authorized) {
                    self.beginSystemAudioCapture();
                } else {
                    self.setStatusMessage(std::string(kSpeechDeniedText));
                }
            });
        });
}

// Must run before the engine is handed to capture_, so that no early transcript or error finds its
// callback unset. The callbacks hold the controller weakly and copy the text, as the reference
// they receive may be gone when the queued block runs.
void SessionController::wireEngine(OnDeviceASREngine& engine, Channel channel) {
    std::weak_ptr<SessionController> weak = weak_from_this();
    engine.onTranscript = [weak, channel](const std::string& text, bool isFinal) {
        if (auto self = weak.lock()) {
            self->onMain([channel, text, isFinal](SessionController& controller) {
                controller.handleTranscript(channel, text, isFinal);
            });
        }
    };
    // Each channel shows its errors under its own cause, so clearing the mic's text when My Mic
    // goes off does not name the meeting engine's.
    const StatusTexts::Cause cause = channel == Channel::meeting ? StatusTexts::Cause::meetingEngine
                                                                 : StatusTexts::Cause::micPipeline;
    engine.onError = [weak, cause](const std::string& message) {
        if (auto self = weak.lock()) {
            self->onMain([cause, message](SessionController& controller) {
                controller.status_.show(cause, message);
            });
        }
    };
}

void SessionController::beginSystemAudioCapture() {
    // Ends an earlier run first. The hint and status are cleared only afterwards, because
    // stopSession refreshes the recording state and may itself put up a text.
    stopSession();
    // The session's start time moves only when nothing is left from before. Stopping and starting
    // again with three segments in the transcript keeps the first start time.
    if (segments().empty() && !hasRecordedAudio()) {
        sessionStartedAt_ = services_.wallClock();
    }
    setNeedsAudioPermissionHint(false);
    setStatusMessage(std::nullopt);
    syncAPIKeyHintState();

    startMeetingEngine(&SessionController::meetingEngineReady);
}

// `ready` decides what follows the load: meetingEngineReady starts the capture, while
// meetingEngineRestarted puts the new engine into a capture already running.
void SessionController::startMeetingEngine(void (SessionController::*ready)(StartedEngine)) {
    // The slug names the chosen engine from here on, also while the pack loads.
    activeMeetingEngineSlug_ =
        meetingEngines_.choosesPack(sourceLocaleID()) ? kPackEngineSlug : kPlatformEngineSlug;
    meetingEngines_.start(sourceLocaleID(), [this, ready](StartedEngine started) {
        (this->*ready)(std::move(started));
    });
}

void SessionController::meetingEngineReady(StartedEngine started) {
    // Set again from the engine that was really started, since the earlier value was only the
    // expected choice.
    activeMeetingEngineSlug_ = started.isPack ? kPackEngineSlug : kPlatformEngineSlug;
    std::shared_ptr<OnDeviceASREngine> engine = std::move(started.engine);
    // A pack that fails to start is replaced by a platform engine. If the failing engine is
    // already the platform one, there is nothing to fall back on: the error is shown and no
    // capture starts.
    if (!started.status.ok()) {
        if (!started.isPack) {
            status_.show(StatusTexts::Cause::meetingEngine,
                         started.status.error().localizedDescription());
            return;
        }
        engine = services_.engines->makePlatformEngine();
        Status fallbackStarted = engine->start(sourceLocaleID());
        if (!fallbackStarted.ok()) {
            status_.show(StatusTexts::Cause::meetingEngine,
                         fallbackStarted.error().localizedDescription());
            return;
        }
        // Corrected before capture_.start, because tapStarted sends this slug with the session
        // start event.
        activeMeetingEngineSlug_ = kPlatformEngineSlug;
    }
    // Wiring comes first, as the move in the next statement leaves `engine` empty.
    wireEngine(*engine, Channel::meeting);
    capture_.start(std::move(engine));
}

// The hooks stand for, in order: the result of starting the tap, capture that stays silent, sound
// that returns, and an output that was lost. Silence only brings up a hint and the run goes on; a
// lost output ends it.
SystemCapture::Hooks SessionController::captureHooks() {
    return SystemCapture::Hooks{
        [this](AudioTap::Status status) { tapStarted(status); },
        [this] {
            setNeedsAudioPermissionHint(true);
            setStatusMessage(std::string(kSilentCaptureText));
            services_.telemetry->track(TelemetryEventName::permAudioTapResult,
                                       tapResult("silent_hint"));
        },
        [this] {
            setNeedsAudioPermissionHint(false);
            setAudioActive(true);
            services_.telemetry->track(TelemetryEventName::permAudioTapResult,
                                       tapResult("recovered"));
            // Removes the text only if it is still the one about silence. A message that replaced
            // it meanwhile, such as an engine error, stays.
            if (statusMessage() &&
                statusMessage()->find(kSilentCapturePhrase) != std::string::npos) {
                setStatusMessage(std::nullopt);
                syncAPIKeyHintState();
            }
        },
        [this](AudioTap::Status status) {
            // The text is set before the stop, so that a translation error arriving after the run
            // finds a status in place and applyLiveFailure keeps it.
            setStatusMessage(outputLostText(status));
            stopSession();
        },
    };
}

// A run counts as started only here, once the tap has reported 0. On failure stopSession still
// clears away the engine and the recorder, but sends no session end event, since isRunning was not
// yet set.
void SessionController::tapStarted(std::int32_t status) {
    if (status != 0) {
        setNeedsAudioPermissionHint(true);
        setStatusMessage(tapStartFailedText(status));
        services_.telemetry->track(TelemetryEventName::permAudioTapResult, tapResult("os_error"));
        stopSession();
        return;
    }
    services_.telemetry->track(TelemetryEventName::permAudioTapResult, tapResult("ok"));
    services_.recorder->beginRecording();
    setIsRunning(true);
    setAudioActive(true);
    // Needs the transcript as it stands at the start of the run, and sets the start time that the
    // first subtitle's latency and the session end event are measured from.
    resetRunState(dispatch::now());
    services_.telemetry->track(TelemetryEventName::sessionStart,
                               {{"asr_engine", TelemetryValue::string(activeMeetingEngineSlug_)},
                                {"src_lang", TelemetryValue::string(sourceLanguage().shortCode)},
                                {"dst_lang", TelemetryValue::string(targetLanguage().shortCode)}});
    startSessionTicker();
    // Comes after setIsRunning(true), because the permission reply is ignored while no run is on.
    // The microphone starts from that reply, not from here.
    if (myMicEnabled()) {
        stopMicPipeline();
        requestMicPermission();
    }
}

// Passes the number of segments already there. With 12 lines kept from before and 20 at the end,
// trackSessionEnd passes 20, and run_ has both counts.
void SessionController::resetRunState(dispatch::TimePoint startedAt) {
    run_.begin(startedAt, static_cast<std::int64_t>(segments().size()), earbudVoiceEnabled(),
               myMicEnabled());
}

void SessionController::startSessionTicker() {
    // Cancels a ticker left over, so that two never refresh side by side.
    if (sessionTicker_) {
        sessionTicker_->cancel();
    }
    std::weak_ptr<SessionController> weak = weak_from_this();
    sessionTicker_ =
        dispatch::Timer::repeating(dispatch::mainQueue(), kTickerInterval, kTickerInterval, [weak] {
            auto self = weak.lock();
            // A tick may already be queued when the run stops; it then does nothing.
            if (self && self->isRunning()) {
                self->refreshRecordingState();
            }
        });
}

void SessionController::refreshRecordingState() {
    setRecordedAudioSeconds(services_.recorder->recordedDurationSeconds());
    setHasRecordedAudio(services_.recorder->hasAudio());
    const auto failure = services_.recorder->recordingFailure();
    // Each failure is announced once, by its number. Without this check every tick would write the
    // same text again over newer messages; a later failure with another number is shown.
    if (failure && failure->number != reportedRecordingFailure_) {
        reportedRecordingFailure_ = failure->number;
        setStatusMessage(recordingStoppedText(*failure));
    }
}

// ---- Stop ------------------------------------------------------------------------------------

void SessionController::stopSession() {
    // Both values are read before the steps below reset them. Taking startedAt out also means that
    // a second call, such as cleanupResources after a Stop, sends no second session end event.
    const bool wasRunning = isRunning();
    const std::optional<dispatch::TimePoint> runStart = std::exchange(run_.startedAt, {});
    // Runs before trackSessionEnd, so that a live line stored at once is in the final segment
    // count.
    flushLiveLine();
    if (wasRunning && runStart) {
        trackSessionEnd(*runStart);
    }
    if (auto ticker = std::exchange(sessionTicker_, nullptr)) {
        ticker->cancel();
    }
    releaseTranslationTasks();
    // Calls off an engine still loading, which is how toggleSession can stop a start that has not
    // reached isRunning.
    meetingEngines_.cancel();
    capture_.stop();
    services_.recorder->stopRecording();
    stopMicPipeline();
    services_.voice->stop();
    setIsRunning(false);
    setAudioActive(false);
    // Last, since the recorder has stopped by now and the ticker no longer runs: this reads the
    // final duration and any failure the last tick missed.
    refreshRecordingState();
}

void SessionController::trackSessionEnd(dispatch::TimePoint runStart) {
    services_.telemetry->track(TelemetryEventName::sessionEnd,
                               run_.endProperties(runStart, dispatch::now(),
                                                  static_cast<std::int64_t>(segments().size())));
}

void SessionController::toggleSession() {
    // Loading counts as running, so a second click during the load cancels it instead of starting
    // over.
    if (isRunning() || isLoadingSpeechModel()) {
        stopSession();
    } else {
        startSession();
    }
}

void SessionController::cleanupResources() {
    // The stop comes first because it may track the session end, which the flush below should
    // still send. The recorder is cleaned up only after its recording has been stopped.
    stopSession();
    configStore_.finish(kKeyringQuitWait);
    services_.telemetry->flushSync(2);
    services_.recorder->cleanup();
}

// ---- Language changes ------------------------------------------------------------------------

void SessionController::restartMeetingASR() {
    // With no run there is nothing to swap; the next start reads the source language afresh.
    if (!isRunning()) {
        return;
    }
    // Stops only the engine. The capture and the recording continue while the new one loads.
    capture_.stopEngine();
    startMeetingEngine(&SessionController::meetingEngineRestarted);
}

// Unlike meetingEngineReady, this makes no second attempt with a platform engine: a failed start
// of either kind ends in a status text.
void SessionController::meetingEngineRestarted(StartedEngine started) {
    activeMeetingEngineSlug_ = started.isPack ? kPackEngineSlug : kPlatformEngineSlug;
    if (!started.status.ok()) {
        // The run and its recording go on without recognition until the next start.
        status_.show(StatusTexts::Cause::meetingEngine,
                     started.status.error().localizedDescription());
        return;
    }
    // A working engine makes an earlier engine error outdated, so its text goes.
    status_.clear(StatusTexts::Cause::meetingEngine);
    wireEngine(*started.engine, Channel::meeting);
    capture_.replaceEngine(std::move(started.engine));
}

// ---- My Mic ----------------------------------------------------------------------------------

void SessionController::myMicChanged(bool enabled) {
    // Stays true for the rest of the run, even if My Mic is switched off again.
    if (enabled) {
        run_.usedMyMic = true;
    }
    services_.telemetry->track(TelemetryEventName::featureMymicToggle,
                               {{"enabled", TelemetryValue::boolean(enabled)},
                                {"while_running", TelemetryValue::boolean(isRunning())}});
    // During a run the old pipeline is stopped before access is asked for again. With no run,
    // switching on starts nothing yet: tapStarted asks when the next run begins.
    if (isRunning()) {
        stopMicPipeline();
        if (enabled) {
            requestMicPermission();
        }
    } else if (!enabled) {
        stopMicPipeline();
    }
    if (!enabled) {
        status_.clear(StatusTexts::Cause::micPipeline);
    }
}

void SessionController::requestMicPermission() {
    services_.permissions->requestMicrophoneAccess([weak = weak_from_this()](bool granted) {
        onMainIfAlive(weak, [granted](SessionController& self) {
            self.services_.telemetry->track(
                TelemetryEventName::permMicResult,
                {{"status", TelemetryValue::string(granted ? "authorized" : "denied")}});
            // The user may have switched My Mic off or stopped the run while the question was
            // open; the answer then starts nothing.
            if (!self.myMicEnabled() || !self.isRunning()) {
                return;
            }
            if (granted) {
                self.restartMicASR();
            } else {
                // Switched off before the text is shown, because switching off clears the mic's
                // status and would take the reason with it.
                self.setMyMicEnabled(false);
                self.status_.show(StatusTexts::Cause::micPipeline, kMicDeniedText);
            }
        });
    });
}

void SessionController::restartMicASR() {
    // The mic listens for the target language, matching handleTranscript, which translates mic
    // lines from target to source.
    mic_.start(targetLocaleID());
}

MicPipeline::Hooks SessionController::micHooks() {
    return MicPipeline::Hooks{
        [this](OnDeviceASREngine& engine) { wireEngine(engine, Channel::mic); },
        [this] { status_.clear(StatusTexts::Cause::micPipeline); },
        [this](const Error& error) {
            // Switched off first, so that the text stays: turning My Mic off clears mic texts.
            setMyMicEnabled(false);
            status_.show(StatusTexts::Cause::micPipeline,
                         kMicErrorPrefix + error.localizedDescription());
        },
    };
}

// Also called when no pipeline is up, for instance by tapStarted after an earlier stopSession, so
// mic_.stop() has to accept repeated calls.
void SessionController::stopMicPipeline() {
    mic_.stop();
}

}  // namespace orvane
