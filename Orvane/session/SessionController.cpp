#include "Orvane/session/SessionController.h"

#include <algorithm>
#include <cassert>

#include "Orvane/session/ConfigUsability.h"
#include "Orvane/session/RecordedDuration.h"
#include "Orvane/session/SessionPreferences.h"
#include "core/export/TranscriptExporter.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/text/Unicode.h"

namespace orvane {

std::shared_ptr<SessionController> SessionController::create(SessionDependencies dependencies) {
    assert(dependencies.defaults && dependencies.telemetry && dependencies.translator &&
           dependencies.voice && dependencies.recorder && dependencies.wallClock);
    return std::shared_ptr<SessionController>(new SessionController(std::move(dependencies)));
}

SessionController::SessionController(SessionDependencies dependencies)
    : services_(std::move(dependencies)),
      configStore_(services_.defaults, services_.keyring),
      sessionStartedAt_(services_.wallClock()) {
    loadPreferences();
    services_.voice->setRate(speechRate_);
    syncAPIKeyHintState();
}

void SessionController::loadPreferences() {
    const defaults::KeyValueStore& store = *services_.defaults;
    sourceLocaleID_ = prefs::loadSourceLocale(store);
    targetLocaleID_ = prefs::loadTargetLocale(store);
    fontSize_ = prefs::loadFontSize(store);
    speechRate_ = prefs::loadSpeechRate(store);
    telemetryEnabled_ = prefs::loadTelemetryEnabled(store);
    translationConfig_ = configStore_.load().value_or(prefs::defaultTranslationConfig());
}

observe::Subscription SessionController::subscribe(std::function<void(SessionProperty)> observer) {
    return observers_.subscribe(std::move(observer));
}

void SessionController::notify(SessionProperty property) {
    observers_.notify(property);
}

// ---- Assignments ---------------------------------------------------------------------------

void SessionController::setIsRunning(bool value) {
    isRunning_ = value;
    notify(SessionProperty::isRunning);
}

void SessionController::setAudioActive(bool value) {
    audioActive_ = value;
    notify(SessionProperty::audioActive);
}

void SessionController::setSelectedSettingsTab(SettingsTab value) {
    selectedSettingsTab_ = value;
    notify(SessionProperty::selectedSettingsTab);
}

void SessionController::setEarbudVoiceEnabled(bool value) {
    earbudVoiceEnabled_ = value;
    notify(SessionProperty::earbudVoiceEnabled);
    services_.voice->setEnabled(value);
    if (!value) {
        services_.voice->stop();
    } else {
        sessionUsedEarbud_ = true;
    }
    services_.telemetry->track(TelemetryEventName::featureEarbudToggle,
                               {{"enabled", TelemetryValue::boolean(value)},
                                {"while_running", TelemetryValue::boolean(isRunning_)}});
}

void SessionController::setMyMicEnabled(bool value) {
    myMicEnabled_ = value;
    notify(SessionProperty::myMicEnabled);
    myMicChanged(value);
}

void SessionController::setClickThrough(bool value) {
    clickThrough_ = value;
    notify(SessionProperty::clickThrough);
    if (onClickThroughChanged) {
        onClickThroughChanged(value);
    }
}

void SessionController::setSourceLocaleID(std::string value) {
    sourceLocaleID_ = std::move(value);
    notify(SessionProperty::sourceLocaleID);
    (void)services_.defaults->setString(prefs::kSourceLocale, sourceLocaleID_);
    if (isRunning_) {
        restartMeetingASR();
    } else if (meetingStart_.loading) {
        startSession();  // the pack being loaded was for the old language
    } else {
        clearStatus(StatusCause::meetingEngine);  // a failed start spoke of the old language
    }
}

void SessionController::setTargetLocaleID(std::string value) {
    targetLocaleID_ = std::move(value);
    notify(SessionProperty::targetLocaleID);
    (void)services_.defaults->setString(prefs::kTargetLocale, targetLocaleID_);
    if (isRunning_ && myMicEnabled_) {
        restartMicASR();
    }
}

void SessionController::setTranslationConfig(TranslationConfig value) {
    translationConfig_ = std::move(value);
    notify(SessionProperty::translationConfig);
    persistConfig();
    syncAPIKeyHintState();
    scheduleAPIConfigTelemetry();
}

void SessionController::setFontSize(double value) {
    fontSize_ = value;
    notify(SessionProperty::fontSize);
    (void)services_.defaults->setDouble(prefs::kFontSize, value);
}

void SessionController::setSpeechRate(float value) {
    speechRate_ = value;
    notify(SessionProperty::speechRate);
    (void)services_.defaults->setDouble(prefs::kSpeechRate, static_cast<double>(value));
    services_.voice->setRate(value);
}

void SessionController::setTelemetryEnabled(bool value) {
    telemetryEnabled_ = value;
    notify(SessionProperty::telemetryEnabled);
    services_.telemetry->setEnabled(value);
}

void SessionController::setCurrentOriginal(std::string value) {
    currentOriginal_ = std::move(value);
    notify(SessionProperty::currentOriginal);
}

void SessionController::setCurrentTranslated(std::string value) {
    currentTranslated_ = std::move(value);
    translatedLine_.reset();
    notify(SessionProperty::currentTranslated);
}

void SessionController::setMyMicOriginal(std::string value) {
    myMicOriginal_ = std::move(value);
    notify(SessionProperty::myMicOriginal);
}

void SessionController::setMyMicPrompt(std::string value) {
    myMicPrompt_ = std::move(value);
    notify(SessionProperty::myMicPrompt);
}

void SessionController::setStatusMessage(std::optional<std::string> value) {
    statusMessage_ = std::move(value);
    statusCause_ = StatusCause::none;
    notify(SessionProperty::statusMessage);
}

void SessionController::showStatus(StatusCause cause, std::string text) {
    statusMessage_ = std::move(text);
    statusCause_ = cause;
    notify(SessionProperty::statusMessage);
}

void SessionController::clearStatus(StatusCause cause) {
    if (statusCause_ == cause && statusMessage_) {
        setStatusMessage(std::nullopt);
        syncAPIKeyHintState();
    }
}

void SessionController::setNeedsAudioPermissionHint(bool value) {
    needsAudioPermissionHint_ = value;
    notify(SessionProperty::needsAudioPermissionHint);
}

void SessionController::setNeedsAPIKeyHint(bool value) {
    needsAPIKeyHint_ = value;
    notify(SessionProperty::needsAPIKeyHint);
}

void SessionController::setSegments(std::vector<TranscriptSegment> value) {
    segments_ = std::move(value);
    notify(SessionProperty::segments);
}

void SessionController::setRecordedAudioSeconds(double value) {
    recordedAudioSeconds_ = value;
    notify(SessionProperty::recordedAudioSeconds);
}

void SessionController::setHasRecordedAudio(bool value) {
    hasRecordedAudio_ = value;
    notify(SessionProperty::hasRecordedAudio);
}

// ---- Configuration -------------------------------------------------------------------------

bool SessionController::hasUsableTranslationConfig() const {
    return isUsableTranslationConfig(translationConfig_);
}

std::string SessionController::formattedRecordedAudioDuration() const {
    return formatRecordedDuration(recordedAudioSeconds_);
}

void SessionController::persistConfig() {
    configStore_.save(translationConfig_);
}

void SessionController::syncAPIKeyHintState() {
    if (hasUsableTranslationConfig()) {
        const bool hintShowing = needsAPIKeyHint_ || statusMessage_ == kAPIKeyHintText;
        setNeedsAPIKeyHint(false);
        if (hintShowing) {
            setStatusMessage(std::nullopt);
        }
        return;
    }
    setNeedsAPIKeyHint(true);
    if (statusMessage_ || needsAudioPermissionHint_) {
        return;
    }
    setStatusMessage(std::string(kAPIKeyHintText));
}

void SessionController::scheduleAPIConfigTelemetry() {
    if (apiConfigDebounceTask_) {
        apiConfigDebounceTask_->cancel();
    }
    if (!hasUsableTranslationConfig()) {
        return;
    }
    const TranslationConfig saved = translationConfig_;
    std::weak_ptr<SessionController> weak = weak_from_this();
    apiConfigDebounceTask_ =
        dispatch::Timer::oneShot(dispatch::mainQueue(), kAPIConfigDebounce, [weak, saved] {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            const std::string slug = providerPresetSlug(saved.endpointURL);
            const bool anthropic =
                saved.wireFormat == TranslationConfig::WireFormat::anthropicMessages;
            self->services_.telemetry->track(
                TelemetryEventName::apiConfigSaved,
                {{"provider_preset", TelemetryValue::string(slug)},
                 {"wire_format",
                  TelemetryValue::string(anthropic ? "anthropicMessages" : "openAICompatible")},
                 {"is_local", TelemetryValue::boolean(slug == "ollama")}});
        });
}

// ---- Commands ------------------------------------------------------------------------------

void SessionController::swapLanguages() {
    const std::string oldSource = sourceLocaleID_, oldTarget = targetLocaleID_;
    setSourceLocaleID(oldTarget);
    setTargetLocaleID(oldSource);
}

void SessionController::clearTranscript() {
    // Lines still being translated were heard before the clear: none comes back afterwards.
    dropTranslationTasks();
    setSegments({});
    setCurrentOriginal("");
    setCurrentTranslated("");
    setMyMicOriginal("");
    setMyMicPrompt("");
    sessionStartedAt_ = services_.wallClock();
    services_.recorder->reset();
    setRecordedAudioSeconds(services_.recorder->recordedDurationSeconds());
    setHasRecordedAudio(services_.recorder->hasAudio());
}

void SessionController::adjustFontSize(double delta) {
    setFontSize(std::clamp(fontSize_ + delta, 12.0, prefs::kMaxFontSize));
}

void SessionController::openSettings(SettingsTab tab) {
    setSelectedSettingsTab(tab);
    if (onOpenSettings) {
        onOpenSettings();
    }
}

void SessionController::openHistory(const std::string& source) {
    if (onOpenHistory) {
        onOpenHistory(source);
    }
}

// ---- Exports -------------------------------------------------------------------------------

std::vector<TranscriptSegment> SessionController::allSegmentsIncludingLive() const {
    std::vector<TranscriptSegment> all = segments_;
    std::string live = trimWhiteSpace(currentOriginal_);
    if (live.empty() || (!all.empty() && all.back().original() == live)) {
        return all;
    }
    all.push_back(makeSegment(TranscriptSegment::Channel::meeting, std::move(live),
                              liveTranslation(), false));
    return all;
}

std::string SessionController::exportMarkdownText() const {
    return TranscriptExporter::toMarkdown(kTranscriptTitle, allSegmentsIncludingLive(),
                                          sessionStartedAt_);
}

Status SessionController::writeDocx(const std::filesystem::path& destination) const {
    return TranscriptExporter::writeDocx(destination, kTranscriptTitle, allSegmentsIncludingLive(),
                                         sessionStartedAt_);
}

Status SessionController::exportAudioWAV(const std::filesystem::path& destination) {
    return services_.recorder->exportWAV(destination);
}

void SessionController::exportAudioM4A(const std::filesystem::path& destination,
                                       std::function<void(Status)> completion) {
    services_.recorder->exportM4A(destination, std::move(completion));
}

TranscriptSegment SessionController::makeSegment(TranscriptSegment::Channel channel,
                                                 std::string original, std::string translated,
                                                 bool isFinal) const {
    return TranscriptSegment(Uuid::random(), services_.wallClock(), channel, std::move(original),
                             std::move(translated), isFinal);
}

}  // namespace orvane
