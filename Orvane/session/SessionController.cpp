/*
 * Holds the session's published values and gives assignments their side effects, such as storing a
 * preference, restarting an engine or informing the voice. The property macros generate the plain
 * setters, while those with effects are written out by hand. Changes then pass through the
 * forwarding subscriptions to the observers, which learn the property's name and read the value
 * themselves. Construction loads the values first and connects the forwarding afterwards; create()
 * then adds a listener that needs the finished shared owner. Exports work on a copy of the
 * segments with the live line added.
 */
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
    // The constructor is private, so std::make_shared could not call it. The weak pointer below
    // also needs this owner to exist, which is why the listener is not set inside the constructor.
    auto controller =
        std::shared_ptr<SessionController>(new SessionController(std::move(dependencies)));
    // A change that cannot be saved may come from any thread (the bar's frame, telemetry).
    controller->services_.defaults->setProblemListener(
        [weak = std::weak_ptr<SessionController>(controller), main = dispatch::mainQueue()] {
            // The weak pointer is locked only once the block runs on the main queue, so a
            // controller that went away in between is left alone.
            main->async([weak] {
                if (auto alive = weak.lock()) {
                    alive->showPreferencesProblem();
                }
            });
        });
    return controller;
}

// Members are built in the order the header declares them, not the order written here. services_
// must stay first because the others take their services from it, and status_ must stay behind the
// published values because it is given statusMessage_.
SessionController::SessionController(SessionDependencies dependencies)
    : services_(std::move(dependencies)),
      configStore_(services_.defaults, services_.keyring, configStoreHooks()),
      meetingLines_(services_.translator, true, lineHooks(Channel::meeting)),
      micLines_(services_.translator, false, lineHooks(Channel::mic)),
      meetingEngines_(services_.engines, kPackEngineThreads, packLoadingHook(Channel::meeting)),
      mic_(services_.engines, kPackEngineThreads, services_.makeMic, packLoadingHook(Channel::mic),
           micHooks()),
      capture_(services_.makeTap, services_.recorder, captureHooks()),
      configSaved_(services_.telemetry),
      status_(statusMessage_, [this] { syncAPIKeyHintState(); }),
      sessionStartedAt_(services_.wallClock()) {
    // Loading comes before forwarding, so the initial values are in place before any change is
    // passed on.
    loadPreferences();
    forwardChanges();
    // Loading ran no setter, so the voice has to be given the stored rate here.
    services_.voice->setRate(speechRate());
    showPreferencesProblem();
    syncAPIKeyHintState();
}

TranslationConfigStore::Hooks SessionController::configStoreHooks() {
    TranslationConfigStore::Hooks hooks;
    // The key read from the keyring after launch: assigned without storing it again.
    hooks.keyArrived = [this](const std::string& key) {
        // Updating the value directly, rather than through setTranslationConfig(), also keeps a
        // key that merely arrived from being scheduled as a settings-saved event.
        translationConfig_.update([&](TranslationConfig& config) { config.apiKey = key; });
        syncAPIKeyHintState();
    };
    hooks.keyStateChanged = [this] { observers_.notify(SessionProperty::translationConfig); };
    return hooks;
}

void SessionController::showPreferencesProblem() {
    auto problem = services_.defaults->problem();
    // An unchanged problem returns early, so repeated reports of it do not put the same text on
    // the bar again. A problem that has ended compares as different from the one held and goes on
    // to the clearing branch.
    if (problem == preferencesProblem()) {
        return;
    }
    setPreferencesProblem(problem);
    if (problem) {
        status_.show(StatusTexts::Cause::preferences, *problem);
    } else {
        status_.clear(StatusTexts::Cause::preferences);
    }
}

void SessionController::loadPreferences() {
    const defaults::KeyValueStore& store = *services_.defaults;
    sourceLocaleID_.initialize(prefs::loadSourceLocale(store));
    targetLocaleID_.initialize(prefs::loadTargetLocale(store));
    fontSize_.initialize(prefs::loadFontSize(store));
    speechRate_.initialize(prefs::loadSpeechRate(store));
    telemetryEnabled_.initialize(prefs::loadTelemetryEnabled(store));
    // With no stored configuration the defaults are used; they are not written back here.
    translationConfig_.initialize(configStore_.load().value_or(prefs::defaultTranslationConfig()));
}

void SessionController::forwardChanges() {
// Expands to one subscription for each property in the list. The new value is ignored and only the
// name is sent on. The subscriptions are kept in forwarding_, so they live as long as the
// controller.
#define ORVANE_SESSION_PROPERTY_FORWARD(name, setter, type, kind) \
    forwarding_.push_back(                                        \
        name##_.subscribe([this](const type&) { observers_.notify(SessionProperty::name); }));
    ORVANE_SESSION_PROPERTIES(ORVANE_SESSION_PROPERTY_FORWARD)
#undef ORVANE_SESSION_PROPERTY_FORWARD
}

observe::Subscription SessionController::subscribe(std::function<void(SessionProperty)> observer) {
    return observers_.subscribe(std::move(observer));
}

// ---- Assignments ---------------------------------------------------------------------------

#define ORVANE_SETTER_PLAIN(name, setter, type)  \
    void SessionController::setter(type value) { \
        name##_.set(std::move(value));           \
    }
// Expands to nothing, so a property marked CUSTOM needs its setter defined by hand below, or the
// program does not link once that setter is used.
#define ORVANE_SETTER_CUSTOM(name, setter, type)
#define ORVANE_SESSION_PROPERTY_SETTER(name, setter, type, kind) \
    ORVANE_SETTER_##kind(name, setter, type)
ORVANE_SESSION_PROPERTIES(ORVANE_SESSION_PROPERTY_SETTER)
#undef ORVANE_SESSION_PROPERTY_SETTER
#undef ORVANE_SETTER_CUSTOM
#undef ORVANE_SETTER_PLAIN

void SessionController::setEarbudVoiceEnabled(bool value) {
    earbudVoiceEnabled_.set(value);
    services_.voice->setEnabled(value);
    if (!value) {
        services_.voice->stop();
    } else {
        // Only switching on sets this mark, and switching off leaves it: a run that used the voice
        // for a moment still counts as having used it.
        run_.usedEarbud = true;
    }
    services_.telemetry->track(TelemetryEventName::featureEarbudToggle,
                               {{"enabled", TelemetryValue::boolean(value)},
                                {"while_running", TelemetryValue::boolean(isRunning())}});
}

void SessionController::setMyMicEnabled(bool value) {
    myMicEnabled_.set(value);
    myMicChanged(value);
}

void SessionController::setClickThrough(bool value) {
    clickThrough_.set(value);
    // Calling an empty std::function throws, so the slot is tested first.
    if (onClickThroughChanged) {
        onClickThroughChanged(value);
    }
}

void SessionController::setSourceLocaleID(std::string value) {
    sourceLocaleID_.set(std::move(value));
    (void)services_.defaults->setString(prefs::kSourceLocale, sourceLocaleID());
    // There are three cases: a run gets a new engine, a start still loading its pack begins again,
    // and an idle session only loses an outdated error text. The new language is assigned above,
    // before any of them.
    if (isRunning()) {
        restartMeetingASR();
    } else if (meetingEngines_.isLoading()) {
        startSession();  // the pack being loaded was for the old language
    } else {
        // A failed start spoke of the old language.
        status_.clear(StatusTexts::Cause::meetingEngine);
    }
}

void SessionController::setTargetLocaleID(std::string value) {
    targetLocaleID_.set(std::move(value));
    (void)services_.defaults->setString(prefs::kTargetLocale, targetLocaleID());
    // My Mic listens in the target language, so this change concerns the microphone's engine and
    // not the meeting's.
    if (isRunning() && myMicEnabled()) {
        restartMicASR();
    }
}

void SessionController::setTranslationConfig(TranslationConfig value) {
    // Saved before observers hear of it, so they see where the key went.
    translationConfig_.update([&](TranslationConfig& config) {
        // persistConfig() reads the configuration back through translationConfig(), so the new
        // value must be assigned before it is called.
        config = std::move(value);
        persistConfig();
    });
    syncAPIKeyHintState();
    scheduleAPIConfigTelemetry();
}

void SessionController::setFontSize(double value) {
    fontSize_.set(value);
    (void)services_.defaults->setDouble(prefs::kFontSize, value);
}

void SessionController::setSpeechRate(float value) {
    speechRate_.set(value);
    (void)services_.defaults->setDouble(prefs::kSpeechRate, static_cast<double>(value));
    services_.voice->setRate(value);
}

void SessionController::setTelemetryEnabled(bool value) {
    telemetryEnabled_.set(value);
    services_.telemetry->setEnabled(value);
}

void SessionController::setCurrentTranslated(std::string value) {
    // Text set through here is not tied to a recognised line, so the link to the line translated
    // before is dropped first.
    translatedLine_.reset();
    currentTranslated_.set(std::move(value));
}

void SessionController::setStatusMessage(std::optional<std::string> value) {
    status_.set(std::move(value));
}

std::function<void(bool)> SessionController::packLoadingHook(Channel channel) {
    return [this, channel](bool loading) {
        // Only the meeting's load counts as a start under way; the microphone's load shows the
        // text alone.
        if (channel == Channel::meeting) {
            setIsLoadingSpeechModel(loading);
        }
        if (loading) {
            status_.show(StatusTexts::Cause::packLoading, kLoadingPackText);
        } else {
            status_.clear(StatusTexts::Cause::packLoading);
        }
    };
}

// ---- Configuration -------------------------------------------------------------------------

bool SessionController::hasUsableTranslationConfig() const {
    return isUsableTranslationConfig(translationConfig());
}

std::string SessionController::formattedRecordedAudioDuration() const {
    return formatRecordedDuration(recordedAudioSeconds());
}

void SessionController::persistConfig() {
    configStore_.save(translationConfig());
}

void SessionController::syncAPIKeyHintState() {
    if (hasUsableTranslationConfig()) {
        // Worked out before the flag is lowered, because the next call would change the answer.
        const bool hintShowing = needsAPIKeyHint() || statusMessage() == kAPIKeyHintText;
        setNeedsAPIKeyHint(false);
        if (hintShowing) {
            setStatusMessage(std::nullopt);
        }
        return;
    }
    setNeedsAPIKeyHint(true);
    // The hint never replaces a message already showing, nor competes with the audio permission
    // hint. needsAPIKeyHint is raised even then, so the need for a key stays visible to observers.
    if (statusMessage() || needsAudioPermissionHint()) {
        return;
    }
    setStatusMessage(std::string(kAPIKeyHintText));
}

void SessionController::scheduleAPIConfigTelemetry() {
    configSaved_.edited(translationConfig(), hasUsableTranslationConfig());
}

// ---- Commands ------------------------------------------------------------------------------

void SessionController::swapLanguages() {
    // Both values are copied first, since the first setter overwrites the source that the second
    // one needs. With "en-US" and "de-DE", reading the source afterwards would leave "de-DE" on
    // both sides. Each setter also stores its language and restarts its own engine where a run
    // calls for it.
    const std::string oldSource = sourceLocaleID(), oldTarget = targetLocaleID();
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
    // The start time moves along with the emptied transcript, so later exports carry the time of
    // the clear.
    sessionStartedAt_ = services_.wallClock();
    services_.recorder->reset();
    // Read back from the recorder after its reset rather than assumed to be zero, so the published
    // figures match what it holds.
    setRecordedAudioSeconds(services_.recorder->recordedDurationSeconds());
    setHasRecordedAudio(services_.recorder->hasAudio());
}

void SessionController::adjustFontSize(double delta) {
    // The limit is applied here because setFontSize() stores what it is given: 13 with a delta of
    // -2 gives 11, which becomes 12.
    setFontSize(std::clamp(fontSize() + delta, 12.0, prefs::kMaxFontSize));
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
    std::vector<TranscriptSegment> all = segments();
    std::string live = trimWhiteSpace(currentOriginal());
    // A final line can be stored while its text still shows as live, and adding it again would
    // double it in the export. If the last segment is "Hello" and the live text is " Hello ", the
    // trimmed texts match and nothing is added. The empty() test must come first, as back() on an
    // empty vector is undefined.
    if (live.empty() || (!all.empty() && all.back().original() == live)) {
        return all;
    }
    // liveTranslation() is used instead of currentTranslated(), which may still show the
    // translation of an earlier line.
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

std::optional<RecordingFailure> SessionController::recordingFailure() const {
    return services_.recorder->recordingFailure();
}

void SessionController::exportAudioM4A(const std::filesystem::path& destination,
                                       std::function<void(Status)> completion) {
    services_.recorder->exportM4A(destination, std::move(completion));
}

// Each call gives a new random id and the current wall-clock time. The live line therefore gets a
// different id in every export and cannot be matched by id from one to the next.
TranscriptSegment SessionController::makeSegment(TranscriptSegment::Channel channel,
                                                 std::string original, std::string translated,
                                                 bool isFinal) const {
    return TranscriptSegment(Uuid::random(), services_.wallClock(), channel, std::move(original),
                             std::move(translated), isFinal);
}

}  // namespace orvane
