// SessionController, its recognised lines: what each channel's LineChannel reports becomes live
// text, hints, transcript segments, speech and usage events.

#include <algorithm>

#include "Orvane/session/SessionController.h"
#include "Orvane/session/TranslationErrorCodes.h"
#include "core/translation/TranslationError.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/text/Unicode.h"

namespace orvane {

namespace {

// Cuts toward zero: 1.9 ms counts as 1, and a shorter wait than one millisecond as 0.
std::int64_t wholeMilliseconds(dispatch::Duration elapsed) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

// Domain and code must both match, since an error code has a meaning only within its own domain.
bool isMissingAPIKey(const Error& error) {
    return error.domain == translationerror::kDomain &&
           error.code == translationerror::kMissingAPIKey;
}

}  // namespace

// Each hook carries its channel by value, so the same three handlers serve both channels and
// decide per call what is for the meeting alone, such as counting errors or speaking.
LineChannel::Hooks SessionController::lineHooks(Channel channel) {
    // The channels belong to the controller, and no reply outlives them.
    return LineChannel::Hooks{
        [this, channel](const LineChannel::Line& line, const std::string& translation) {
            applyLiveSuccess(channel, line, translation);
        },
        [this, channel](const LineChannel::Line& line, const Error& error) {
            applyLiveFailure(channel, line, error);
        },
        [this, channel](const LineChannel::Line& line, const std::string& translation,
                        bool translated) { storeFinal(channel, line, translation, translated); },
    };
}

LineChannel& SessionController::lines(Channel channel) {
    return channel == Channel::meeting ? meetingLines_ : micLines_;
}

void SessionController::handleMeetingTranscript(const std::string& text, bool isFinal) {
    handleTranscript(Channel::meeting, text, isFinal);
}

void SessionController::handleMicTranscript(const std::string& text, bool isFinal) {
    handleTranscript(Channel::mic, text, isFinal);
}

// Shows the heard text at once, then hands the line to its LineChannel; the translation comes back
// later through the hooks from lineHooks. Interim and final texts take the same path and differ
// only in line.isFinal.
void SessionController::handleTranscript(Channel channel, const std::string& text, bool isFinal) {
    const bool meeting = channel == Channel::meeting;
    if (meeting) {
        setCurrentOriginal(text);
        setAudioActive(true);
        if (!run_.emittedFirstSubtitle) {
            run_.emittedFirstSubtitle = true;
            // stopSession empties run_.startedAt, and a transcript may still be queued then; with
            // no start to measure from, 500 is used. A run begun 1.25 s ago gives 1250.
            const std::int64_t ms =
                run_.startedAt ? wholeMilliseconds(dispatch::now() - *run_.startedAt) : 500;
            services_.telemetry->track(
                TelemetryEventName::firstSubtitleShown,
                {{"asr_engine", TelemetryValue::string(activeMeetingEngineSlug_)},
                 {"ttfs_bucket", TelemetryValue::string(firstValueLatencyBucket(ms))}});
        }
    } else {
        setMyMicOriginal(text);
    }

    LineChannel::Line line;
    line.text = text;
    line.isFinal = isFinal;
    // Only the meeting branches of the hooks read these two. They are fixed when the line is
    // heard, so a change of provider or target language before the reply neither relabels the
    // usage event nor alters the language it is spoken in.
    if (meeting) {
        line.providerSlug = providerPresetSlug(translationConfig().endpointURL);
        line.speechLanguage = targetLocaleID();
    }
    // The two channels translate in opposite directions. With source English and target German, a
    // meeting line goes from English to German and a mic line from German to English.
    const std::string& from = meeting ? sourceLocaleID() : targetLocaleID();
    const std::string& to = meeting ? targetLocaleID() : sourceLocaleID();
    (void)lines(channel).accept(std::move(line),
                                {LanguageOption::find(from).promptName,
                                 LanguageOption::find(to).promptName, translationConfig()});
}

void SessionController::applyLiveSuccess(Channel channel, const LineChannel::Line& line,
                                         const std::string& translation) {
    if (channel == Channel::meeting) {
        setCurrentTranslated(translation);
        // Remembers which original the shown translation belongs to. liveTranslation compares it
        // with the current original, which may have grown since the request was sent.
        translatedLine_ = line.text;
    } else {
        setMyMicPrompt(translation);
    }
    // A reply on either channel shows that the key works, so the hint goes. The status text goes
    // too, unless the audio hint is up: captureHooks and tapStarted set that hint together with a
    // text that explains it.
    setNeedsAPIKeyHint(false);
    if (!needsAudioPermissionHint()) {
        setStatusMessage(std::nullopt);
    }
    if (channel == Channel::meeting && !run_.emittedFirstTranslation) {
        run_.emittedFirstTranslation = true;
        // Measured from this line's own request, not from the start of the run, so a long silence
        // before the first words does not count as latency.
        const std::int64_t ms = wholeMilliseconds(dispatch::now() - line.requestedAt);
        services_.telemetry->track(
            TelemetryEventName::firstTranslationShown,
            {{"provider_preset", TelemetryValue::string(line.providerSlug)},
             {"ttft_bucket", TelemetryValue::string(firstValueLatencyBucket(ms))}});
    }
}

// Only meeting failures are counted and tracked; a mic failure changes just the hint and the
// status text.
void SessionController::applyLiveFailure(Channel channel, const LineChannel::Line& line,
                                         const Error& error) {
    if (channel == Channel::meeting) {
        ++run_.errorCount;
        services_.telemetry->track(
            TelemetryEventName::translationError,
            {{"provider_preset", TelemetryValue::string(line.providerSlug)},
             {"code", TelemetryValue::string(classifyTranslationError(error))}});
    }
    // A line that arrives after the run ended (an engine's last final) leaves the text that
    // says why the run ended, such as a lost sound server.
    const bool keepStatus = !isRunning() && statusMessage() && !statusMessage()->empty() &&
                            *statusMessage() != kAPIKeyHintText;
    // The hint is set even where the text is kept, because they are separate state. After a stop,
    // "The sound server stopped ..." survives a late error, while the API key text may be replaced
    // by a newer one.
    if (isMissingAPIKey(error)) {
        setNeedsAPIKeyHint(true);
        if (!keepStatus) {
            setStatusMessage(std::string(kAPIKeyHintText));
        }
    } else if (!keepStatus) {
        setStatusMessage(error.localizedDescription());
    }
}

// Every final reported here becomes a segment, translated or not, so a failed translation does not
// cost the transcript its line.
void SessionController::storeFinal(Channel channel, const LineChannel::Line& line,
                                   const std::string& translation, bool translated) {
    const auto segmentChannel = channel == Channel::meeting ? TranscriptSegment::Channel::meeting
                                                            : TranscriptSegment::Channel::myMic;
    segments_.update([&](std::vector<TranscriptSegment>& all) {
        all.push_back(makeSegment(segmentChannel, line.text, translation, true));
    });
    // `translated` keeps a line without a real translation from being read out. Mic lines are
    // stored but not spoken.
    if (channel == Channel::meeting && translated && earbudVoiceEnabled()) {
        services_.voice->speak(translation, line.speechLanguage);
    }
}

// stopSession calls this after flushLiveLine, so the line still showing has reached meetingLines_
// before the channels are released.
void SessionController::releaseTranslationTasks() {
    meetingLines_.release();
    micLines_.release();
}

void SessionController::dropTranslationTasks() {
    meetingLines_.drop();
    micLines_.drop();
}

// With translatedLine_ "Hello" and the current original "Hello there", this gives an empty string,
// as the translation covers only the older text. With no translatedLine_ set, the shown
// translation is returned as it is.
std::string SessionController::liveTranslation() const {
    return !translatedLine_ || *translatedLine_ == currentOriginal() ? currentTranslated()
                                                                     : std::string();
}

// Saves the meeting line on show when a run stops, since the engine may not have sent its final
// yet. A blank line is skipped.
void SessionController::flushLiveLine() {
    std::string live = trimWhiteSpace(currentOriginal());
    if (live.empty()) {
        return;
    }
    // A final still waiting for its translation is the newest line of the transcript.
    const std::string* waiting = meetingLines_.newestWaitingFinal();
    // Keeps a line from being stored twice. If the final "See you" is waiting and " See you " is
    // still showing, the trimmed texts match and nothing is added. The last stored segment is
    // looked at only when no final waits, as it would otherwise be older than the waiting one.
    if (waiting ? trimWhiteSpace(*waiting) == live
                : !segments().empty() && segments().back().original() == live) {
        return;
    }
    // Queued behind the finals still waiting for their translation, so the transcript keeps the
    // order in which the lines were heard; with none waiting it is stored at once. The
    // translation showing may belong to an earlier line: then the line is stored without.
    meetingLines_.storeAfterWaiting(std::move(live), liveTranslation());
}

void SessionController::testTranslation(
    std::function<void(Result<TranslationTestSuccess>)> completion) {
    // Start time and provider slug are taken before the request, so the result is reported for the
    // provider that was asked, even if the settings change meanwhile.
    const dispatch::TimePoint start = dispatch::now();
    const std::string slug = providerPresetSlug(translationConfig().endpointURL);
    const std::string sourceName = sourceLanguage().promptName;
    const std::string targetName = targetLanguage().promptName;
    // The handle lives until the reply, so the request is never dropped half-way.
    auto holder = std::make_shared<std::shared_ptr<TranslationRequest>>();
    // The reply may come after the controller is gone. Then the status and the usage event are
    // skipped, but the completion still runs.
    std::weak_ptr<SessionController> weakSelf = weak_from_this();
    *holder = services_.translator->translate(
        kTestSentence, sourceName, targetName, translationConfig(),
        [weakSelf, holder, start, slug,
         completion = std::move(completion)](Result<std::string> result) mutable {
            // The callback shares ownership of the holder, and the holder owns the request.
            // Emptying it here lets the finished request go, where the two could otherwise keep
            // each other alive.
            holder->reset();
            const std::int64_t ms = wholeMilliseconds(dispatch::now() - start);
            if (auto self = weakSelf.lock()) {
                // A failed test leaves hint and status alone; its error goes to the caller through
                // the completion.
                if (result.ok()) {
                    self->setNeedsAPIKeyHint(false);
                    if (!self->needsAudioPermissionHint()) {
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
            // Calling an empty std::function throws, so a caller that passes no completion ends
            // here.
            if (!completion) {
                return;
            }
            // The value is moved out only now, after the code above has finished reading `result`.
            if (result.ok()) {
                completion(TranslationTestSuccess{std::move(result).value(), ms});
            } else {
                completion(result.error());
            }
        });
}

}  // namespace orvane
