// SessionController: the road of one recognised line, from the live text through its
// translation to the transcript, the earbud voice and the usage events.

#include <algorithm>

#include "Orvane/session/SessionController.h"
#include "Orvane/session/TranslationErrorCodes.h"
#include "core/translation/TranslationError.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/text/Unicode.h"

namespace orvane {

namespace {

// The cast drops the fraction: 1,999,900 microseconds become 1999 ms, not 2000.
std::int64_t wholeMilliseconds(dispatch::Duration elapsed) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

// The domain is compared as well as the code, since the same code number under another domain is a
// different error.
bool isMissingAPIKey(const Error& error) {
    return error.domain == translationerror::kDomain &&
           error.code == translationerror::kMissingAPIKey;
}

}  // namespace

// One translation request of a channel, with what it needs once the reply is back.
struct SessionController::LineTask {
    std::string text;
    bool isFinal = false;
    // Stays empty on the microphone channel, as do the speech language and their uses: the slug
    // goes only into meeting events and only meeting lines are spoken.
    std::string providerSlug;
    std::string speechLanguage;
    dispatch::TimePoint requestedAt{};
    // Null until the translator has returned its handle and again once the reply is in, so it is
    // tested before each cancel.
    std::shared_ptr<TranslationRequest> request;
    // Cancelled: the reply changes nothing at all.
    bool cancelled = false;
    // Superseded: a newer update owns the live fields, hints, status and events; the reply
    // only completes this final line in the transcript.
    bool superseded = false;
    // Final lines only: the reply is back, and what to store (none: store nothing).
    bool resolved = false;
    std::optional<std::string> storedTranslation;
    // True only when a reply brought a translation. A failed line and a line stored by
    // flushLiveLine() keep it false, which stops them from being spoken.
    bool translated = false;
};

SessionController::ChannelState& SessionController::channelState(Channel channel) {
    return channel == Channel::meeting ? meeting_ : mic_;
}

void SessionController::handleMeetingTranscript(const std::string& text, bool isFinal) {
    handleTranscript(Channel::meeting, text, isFinal);
}

void SessionController::handleMicTranscript(const std::string& text, bool isFinal) {
    handleTranscript(Channel::mic, text, isFinal);
}

// Shows the text at once, then decides whether to ask for a translation. An accepted update
// becomes the channel's current task and takes that place from the one before it; a final one also
// joins pendingFinals, which fixes its place in the transcript before its reply is known.
void SessionController::handleTranscript(Channel channel, const std::string& text, bool isFinal) {
    const bool meeting = channel == Channel::meeting;
    if (meeting) {
        // The live text is set ahead of the throttle below, so a partial too early to be
        // translated still appears and can still count as the first subtitle.
        setCurrentOriginal(text);
        setAudioActive(true);
        if (!sessionEmittedFirstSubtitle_) {
            sessionEmittedFirstSubtitle_ = true;
            // Without a recorded run start, 500 ms stands in. A run begun at 10.0 s with its first
            // text at 11.25 s reports the bucket of 1250 ms.
            const std::int64_t ms = activeRunStartedAt_
                                        ? wholeMilliseconds(dispatch::now() - *activeRunStartedAt_)
                                        : 500;
            services_.telemetry->track(
                TelemetryEventName::firstSubtitleShown,
                {{"asr_engine", TelemetryValue::string(activeMeetingEngineSlug_)},
                 {"ttfs_bucket", TelemetryValue::string(firstValueLatencyBucket(ms))}});
        }
    } else {
        setMyMicOriginal(text);
    }

    ChannelState& state = channelState(channel);
    const dispatch::TimePoint now = dispatch::now();
    // Finals and the first update of a channel always pass. A dropped partial returns before the
    // accepted time is moved, so a quick stream of partials cannot put off the next translation
    // for ever.
    if (!isFinal && state.lastAcceptedAt && now - *state.lastAcceptedAt < kPartialThrottle) {
        return;
    }
    state.lastAcceptedAt = now;

    auto task = std::make_shared<LineTask>();
    task->text = text;
    task->isFinal = isFinal;
    // The two channels translate in opposite directions: meeting speech from source to target, the
    // user's own speech from target to source.
    const std::string& from = meeting ? sourceLocaleID_ : targetLocaleID_;
    const std::string& to = meeting ? targetLocaleID_ : sourceLocaleID_;
    const std::string sourceName = LanguageOption::find(from).promptName;
    const std::string targetName = LanguageOption::find(to).promptName;
    if (meeting) {
        // Taken now because the configuration or target language may change before the reply, and
        // the events and the voice must match the request that was sent.
        task->providerSlug = providerPresetSlug(translationConfig_.endpointURL);
        task->speechLanguage = targetLocaleID_;
    }
    task->requestedAt = dispatch::now();

    // The new task takes over as current before its request goes out, so a reply to the older one
    // can no longer count as the newest.
    if (auto previous = std::exchange(state.current, task)) {
        if (previous->isFinal) {
            // Its line still belongs in the transcript: let the request finish.
            previous->superseded = true;
        } else {
            previous->cancelled = true;
            if (previous->request) {
                previous->request->cancel();
            }
        }
    }
    if (isFinal) {
        // From here the queue keeps a final alive after a newer update replaces it as current. A
        // replaced partial has no such owner.
        state.pendingFinals.push_back(task);
    }

    // The reply holds only weak references: the task owns its request, so a strong one could form
    // a cycle, and a reply that outlives the controller or the task does nothing.
    std::weak_ptr<SessionController> weakSelf = weak_from_this();
    std::weak_ptr<LineTask> weakTask = task;
    task->request = services_.translator->translate(
        text, sourceName, targetName, translationConfig_,
        [weakSelf, weakTask, channel](Result<std::string> result) {
            auto self = weakSelf.lock();
            auto finished = weakTask.lock();
            if (self && finished) {
                self->translationFinished(channel, finished, std::move(result));
            }
        });
}

// Takes one reply in two steps: the live fields first, if the task is still the newest, and then,
// for a final, the transcript. A superseded final skips the first step only.
void SessionController::translationFinished(Channel channel, const std::shared_ptr<LineTask>& task,
                                            Result<std::string> result) {
    task->request.reset();
    if (task->cancelled) {
        return;
    }
    ChannelState& state = channelState(channel);
    // A superseded final finds a newer task here, which must stay current.
    if (state.current == task) {
        state.current.reset();
    }
    if (!task->superseded) {
        if (result.ok()) {
            applyLiveSuccess(channel, *task, result.value());
        } else {
            applyLiveFailure(channel, *task, result.error());
        }
    }
    if (task->isFinal) {
        task->resolved = true;
        task->translated = result.ok();
        if (result.ok()) {
            task->storedTranslation = result.value();
        } else if (channel == Channel::meeting) {
            // A failed meeting line is stored with an empty translation, so that what was heard is
            // kept. A failed microphone line stays without a value and is skipped by
            // storeReadyFinals().
            task->storedTranslation = "";
        }
        storeReadyFinals(channel);
    }
}

void SessionController::applyLiveSuccess(Channel channel, const LineTask& task,
                                         const std::string& translation) {
    if (channel == Channel::meeting) {
        setCurrentTranslated(translation);
        // Remembers which original this translation belongs to; liveTranslation() compares it with
        // the text now showing.
        translatedLine_ = task.text;
    } else {
        setMyMicPrompt(translation);
    }
    setNeedsAPIKeyHint(false);
    // While the audio permission hint is up, the status text is left alone, as a successful
    // translation does not settle that problem.
    if (!needsAudioPermissionHint_) {
        setStatusMessage(std::nullopt);
    }
    if (channel == Channel::meeting && !sessionEmittedFirstTranslation_) {
        sessionEmittedFirstTranslation_ = true;
        // Measured from this line's own request, not from the start of the run as the first
        // subtitle is.
        const std::int64_t ms = wholeMilliseconds(dispatch::now() - task.requestedAt);
        services_.telemetry->track(
            TelemetryEventName::firstTranslationShown,
            {{"provider_preset", TelemetryValue::string(task.providerSlug)},
             {"ttft_bucket", TelemetryValue::string(firstValueLatencyBucket(ms))}});
    }
}

void SessionController::applyLiveFailure(Channel channel, const LineTask& task,
                                         const Error& error) {
    if (channel == Channel::meeting) {
        // Only meeting failures count towards the run's errors and events; a microphone failure
        // shows just in the hint and status.
        ++sessionErrorCount_;
        services_.telemetry->track(
            TelemetryEventName::translationError,
            {{"provider_preset", TelemetryValue::string(task.providerSlug)},
             {"code", TelemetryValue::string(classifyTranslationError(error))}});
    }
    // A line that arrives after the run ended (an engine's last final) leaves the text that
    // says why the run ended, such as a lost sound server.
    const bool keepStatus = !isRunning_ && statusMessage_ && !statusMessage_->empty() &&
                            *statusMessage_ != kAPIKeyHintText;
    // The hint is raised even when the status text is kept. The key hint text itself does not
    // count as a reason worth keeping, so a later error may replace it.
    if (isMissingAPIKey(error)) {
        setNeedsAPIKeyHint(true);
        if (!keepStatus) {
            setStatusMessage(std::string(kAPIKeyHintText));
        }
    } else if (!keepStatus) {
        setStatusMessage(error.localizedDescription());
    }
}

// Moves finals into the transcript in the order heard, whatever the order of the replies. If A and
// B wait and B is answered first, the loop stops at A; when A's reply comes, A and B are stored in
// one pass.
void SessionController::storeReadyFinals(Channel channel) {
    ChannelState& state = channelState(channel);
    const auto segmentChannel = channel == Channel::meeting ? TranscriptSegment::Channel::meeting
                                                            : TranscriptSegment::Channel::myMic;
    while (!state.pendingFinals.empty() && state.pendingFinals.front()->resolved) {
        // The copy keeps the line alive once it is popped, and popping before notify() means that
        // code reached from there finds the queue already moved on.
        const std::shared_ptr<LineTask> line = state.pendingFinals.front();
        state.pendingFinals.pop_front();
        if (!line->storedTranslation) {
            continue;
        }
        segments_.push_back(
            makeSegment(segmentChannel, line->text, *line->storedTranslation, true));
        notify(SessionProperty::segments);
        // The voice speaks here and not when the reply arrives, so lines are heard in transcript
        // order, and superseded finals are spoken too.
        if (channel == Channel::meeting && line->translated && earbudVoiceEnabled_) {
            services_.voice->speak(*line->storedTranslation, line->speechLanguage);
        }
    }
}

// Lets go of the live work but keeps the finals: their requests go on, and each line is stored
// when its reply arrives. Only an unfinished partial is cancelled.
void SessionController::releaseTranslationTasks() {
    for (Channel channel : {Channel::meeting, Channel::mic}) {
        ChannelState& state = channelState(channel);
        if (auto task = std::exchange(state.current, nullptr)) {
            if (task->isFinal) {
                // Its line still belongs in the transcript, with its own translation.
                task->superseded = true;
            } else {
                cancel(*task);
            }
        }
        storeReadyFinals(channel);
    }
}

// Unlike releaseTranslationTasks(), this gives up waiting finals as well, so none of them reaches
// the transcript later.
void SessionController::dropTranslationTasks() {
    for (Channel channel : {Channel::meeting, Channel::mic}) {
        ChannelState& state = channelState(channel);
        if (auto task = std::exchange(state.current, nullptr)) {
            cancel(*task);
        }
        for (const auto& line : std::exchange(state.pendingFinals, {})) {
            cancel(*line);
        }
    }
}

void SessionController::cancel(LineTask& task) {
    // The flag is set before the request is told, so a reply that arrives during or after cancel()
    // is ignored.
    task.cancelled = true;
    if (task.request) {
        task.request->cancel();
    }
}

// Gives the showing translation only if it belongs to the showing original. If "Hello" was
// translated and the live text has grown to "Hello there", the result is empty. With no translated
// line on record, the current translation is returned as it stands.
std::string SessionController::liveTranslation() const {
    return !translatedLine_ || *translatedLine_ == currentOriginal_ ? currentTranslated_
                                                                    : std::string();
}

// Stores the meeting's live text as a line of its own when no final has done so. Blank text and
// text equal to the newest line are left out, so calling it twice in a row adds the line once.
void SessionController::flushLiveLine() {
    std::string live = trimWhiteSpace(currentOriginal_);
    if (live.empty()) {
        return;
    }
    // A final still waiting for its translation is the newest line of the transcript.
    if (!meeting_.pendingFinals.empty()
            ? trimWhiteSpace(meeting_.pendingFinals.back()->text) == live
            : !segments_.empty() && segments_.back().original() == live) {
        return;
    }
    // Queued behind the finals still waiting for their translation, so the transcript keeps the
    // order in which the lines were heard; with none waiting it is stored at once. The
    // translation showing may belong to an earlier line: then the line is stored without.
    auto line = std::make_shared<LineTask>();
    line->text = std::move(live);
    line->isFinal = true;
    // No request is sent for this line, so it counts as resolved from the start; otherwise it
    // would block every final queued behind it.
    line->resolved = true;
    line->storedTranslation = liveTranslation();
    meeting_.pendingFinals.push_back(line);
    storeReadyFinals(Channel::meeting);
}

// Sends a fixed sentence with the current configuration, apart from both channels' tasks. A
// failure goes to the completion and the event but leaves hints and status as they are.
void SessionController::testTranslation(
    std::function<void(Result<TranslationTestSuccess>)> completion) {
    const dispatch::TimePoint start = dispatch::now();
    const std::string slug = providerPresetSlug(translationConfig_.endpointURL);
    const std::string sourceName = sourceLanguage().promptName;
    const std::string targetName = targetLanguage().promptName;
    // The handle lives until the reply, so the request is never dropped half-way.
    auto holder = std::make_shared<std::shared_ptr<TranslationRequest>>();
    std::weak_ptr<SessionController> weakSelf = weak_from_this();
    *holder = services_.translator->translate(
        kTestSentence, sourceName, targetName, translationConfig_,
        [weakSelf, holder, start, slug,
         completion = std::move(completion)](Result<std::string> result) mutable {
            // The callback shares the holder, so the handle is released here; otherwise request
            // and callback could keep each other alive.
            holder->reset();
            const std::int64_t ms = wholeMilliseconds(dispatch::now() - start);
            // Only the hints and the event need the controller. The completion below runs even if
            // it is gone.
            if (auto self = weakSelf.lock()) {
                if (result.ok()) {
                    self->setNeedsAPIKeyHint(false);
                    if (!self->needsAudioPermissionHint_) {
                        self->setStatusMessage(std::nullopt);
                    }
                }
                const std::string code =
                    result.ok() ? "ok" : translationTestErrorCode(result.error());
                self->services_.telemetry->track(
                    TelemetryEventName::apiTestResult,
                    {{"provider_preset", TelemetryValue::string(slug)},
                     {"result", TelemetryValue::string(code)},
                     {"latency_bucket", TelemetryValue::string(apiLatencyBucket(ms))}});
            }
            if (!completion) {
                return;
            }
            if (result.ok()) {
                // The result is moved from only here, after the last check that reads it.
                completion(TranslationTestSuccess{std::move(result).value(), ms});
            } else {
                completion(result.error());
            }
        });
}

}  // namespace orvane
