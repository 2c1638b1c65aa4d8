#pragma once
// SessionController: the one observable object of the application. It holds the published
// state every window reads and binds, the stored preferences, the callback slots through which
// views ask the application shell for window-level actions, and the commands. Recognised lines
// arrive through handleMeetingTranscript/handleMicTranscript and leave as live text, translations,
// transcript segments, speech and usage events.
//
// A façade over parts with state of their own: a LineChannel per channel, a SpeechEngineStarter
// for the meeting, the MicPipeline, the SystemCapture, the run's figures (SessionRun) and the
// settings-saved event; the published values come from ORVANE_SESSION_PROPERTIES.
//
// Main queue only: every member, notification and callback runs there. Owned through
// std::shared_ptr (create()); everything it posts or hands to a service holds it weakly.

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orvane/session/ConfigSavedEvent.h"
#include "Orvane/session/LineChannel.h"
#include "Orvane/session/MicPipeline.h"
#include "Orvane/session/SessionDependencies.h"
#include "Orvane/session/SessionProperty.h"
#include "Orvane/session/SessionRun.h"
#include "Orvane/session/SpeechEngineStarter.h"
#include "Orvane/session/StatusTexts.h"
#include "Orvane/session/SystemCapture.h"
#include "Orvane/session/TranslationConfigStore.h"
#include "Orvane/session/options/LanguageOption.h"
#include "Orvane/session/options/SettingsTab.h"
#include "core/recording/RecordingFailure.h"
#include "core/transcript/TranscriptSegment.h"
#include "core/translation/TranslationConfig.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Timer.h"
#include "platform/observe/Observers.h"
#include "platform/observe/Published.h"

namespace orvane {

class SessionController final : public std::enable_shared_from_this<SessionController> {
  public:
    static constexpr const char* kAPIKeyHintText =
        "Add your API key (or Local Ollama) to enable live translation.";
    // Shown beside the API key while the keyring refuses it.
    static constexpr const char* kKeyringRefusedText =
        "Could not save the API key to the keyring (it is locked or refused access); it is kept "
        "for this session only. Press Enter in the API key field to try again.";
    // Shown beside the API key while a keyring call waits at the keyring's unlock prompt.
    static constexpr const char* kKeyringWaitingText =
        "Waiting for the keyring to be unlocked: enter its password in the unlock prompt. "
        "Translation starts once the API key can be read or saved.";
    // Shown beside the API key while the keyring does not answer.
    static constexpr const char* kKeyringUnansweredText =
        "The keyring does not answer; Orvane keeps asking it. A key typed meanwhile is kept in "
        "Orvane's private settings file until the keyring takes it.";
    // Shown beside the API key when the keyring refused to give the stored key at launch.
    static constexpr const char* kKeyringNotReadText =
        "The keyring did not give the stored API key (its unlock prompt was dismissed). Press "
        "Enter in the API key field to ask it again, or type the key again.";
    // How long quitting waits for the keyring to take a changed API key.
    static constexpr std::chrono::milliseconds kKeyringQuitWait{2000};
    static constexpr const char* kTestSentence =
        "Let's finalize the rollout timeline before Friday.";
    static constexpr const char* kTranscriptTitle = "Orvane Meeting Transcript";
    // The desktop's sound settings, which the bar's banner and the settings window open.
    static constexpr const char* kAudioPrivacyURL = "settings://sound";
    // Status texts of the capture lifecycle.
    static constexpr const char* kNoSoundServerText =
        "Orvane requires a PulseAudio or PipeWire sound server for bot-free system audio "
        "capture.";
    static constexpr const char* kSpeechDeniedText =
        "Enable Speech Recognition for Orvane in your desktop's privacy settings.";
    static constexpr const char* kSilentCaptureText =
        "Orvane hears only silence while other programs play: allow recording of the sound "
        "output (and unmute it) in your sound settings, then restart capture.";
    // The part of kSilentCaptureText that says the hint is still showing.
    static constexpr const char* kSilentCapturePhrase = "hears only silence";
    static constexpr const char* kMicDeniedText =
        "Microphone access denied. Enable it in your desktop's privacy settings.";
    static constexpr const char* kMicErrorPrefix = "Mic capture error: ";
    // Shown while the offline model pack is tried and loaded, which takes seconds.
    static constexpr const char* kLoadingPackText = "Loading the offline speech model\u2026";
    // Engine slugs of the usage events; the telemetry service keys on these values, so the
    // system recognizer (PocketSphinx here) keeps its slug.
    static constexpr const char* kPackEngineSlug = "sherpa_pack_a";
    static constexpr const char* kPlatformEngineSlug = "apple_on_device";
    static constexpr int kPackEngineThreads = 4;
    static constexpr dispatch::Duration kTickerInterval = std::chrono::seconds(1);
    // "System audio capture could not start: there is no default output device (PulseAudio
    // status -1)."
    static std::string tapStartFailedText(std::int32_t status);
    // "The sound server stopped (PulseAudio status 6). Click Start to reconnect." when it did,
    // else "Audio output changed and capture could not follow it: there is no default output
    // device (PulseAudio status -1). Click Start to reconnect."
    static std::string outputLostText(std::int32_t status);
    // "The recording stopped at 41:07: <reason>. Subtitles go on; ..."
    static std::string recordingStoppedText(const RecordingFailure& failure);

    static constexpr dispatch::Duration kPartialThrottle = LineChannel::kPartialThrottle;
    static constexpr dispatch::Duration kAPIConfigDebounce = ConfigSavedEvent::kDelay;

    // Reads the preferences without running any setter: nothing is written back and no event
    // is sent. Precondition: every service in `dependencies` is set (the keyring may be null).
    // The caller owns the result.
    static std::shared_ptr<SessionController> create(SessionDependencies dependencies);

    SessionController(const SessionController&) = delete;
    SessionController& operator=(const SessionController&) = delete;

    // Change notification: called after each assignment of a published property, equal values
    // included, with the property's name.
    observe::Subscription subscribe(std::function<void(SessionProperty)> observer);

    // Published state: a getter and a setter for each property of ORVANE_SESSION_PROPERTIES.
    // Each assignment notifies, equal values included. Of the hand-written (CUSTOM) setters:
    // - setEarbudVoiceEnabled enables the voice (or stops it), notes the run's use and sends
    //   "feature_earbud_toggle";
    // - setMyMicEnabled starts or stops the microphone pipeline of a run;
    // - setClickThrough calls onClickThroughChanged with the new value;
    // - setSourceLocaleID and setTargetLocaleID store the language and, while running, restart
    //   the engine that listens in it;
    // - setTranslationConfig stores the configuration, refreshes the API-key hint and schedules
    //   "api_config_saved";
    // - setFontSize stores the size as given (callers clamp); setSpeechRate stores the rate and
    //   hands it to the voice; setTelemetryEnabled hands the switch to the telemetry client;
    // - isLoadingSpeechModel: a start is loading the model pack for the meeting; the run begins
    //   (or falls back) when it is ready, and toggleSession() cancels it;
    // - statusMessage: none and "" differ (an empty message still keeps the API-key hint from
    //   replacing it).
#define ORVANE_SESSION_PROPERTY_ACCESS(name, setter, type, kind) \
    const type& name() const {                                   \
        return name##_.get();                                    \
    }                                                            \
    void setter(type value);
    ORVANE_SESSION_PROPERTIES(ORVANE_SESSION_PROPERTY_ACCESS)
#undef ORVANE_SESSION_PROPERTY_ACCESS
    // Whether the keyring refused the current API key, which then lives in memory only; changes
    // with translationConfig.
    bool apiKeyKeptForSessionOnly() const {
        return configStore_.keyNotSavedToKeyring();
    }
    // Where the API key stands with the keyring; changes notify translationConfig.
    TranslationConfigStore::KeyState apiKeyState() const {
        return configStore_.keyState();
    }
    // The person is done editing the API key (the field lost focus, Enter, the window closed):
    // a changed key goes to the keyring now rather than after a pause, and one the keyring
    // refused (or would not give at launch) is asked for again.
    void commitAPIKey() {
        configStore_.commitKey();
    }

    // Computed values.
    const LanguageOption& sourceLanguage() const {
        return LanguageOption::find(sourceLocaleID());
    }
    const LanguageOption& targetLanguage() const {
        return LanguageOption::find(targetLocaleID());
    }
    bool hasUsableTranslationConfig() const;
    std::string formattedRecordedAudioDuration() const;
    // When the transcript session began: construction or the last clearTranscript().
    std::chrono::system_clock::time_point sessionStartedAt() const {
        return sessionStartedAt_;
    }
    // Meeting translations that failed during the current run.
    std::int64_t sessionErrorCount() const {
        return run_.errorCount;
    }

    // The services the windows share with the controller: usage events and the preferences
    // store (where the floating bar keeps its frame).
    const std::shared_ptr<Telemetry>& telemetry() const {
        return services_.telemetry;
    }
    const std::shared_ptr<defaults::KeyValueStore>& defaults() const {
        return services_.defaults;
    }

    // Callback slots, filled by the application shell; an empty slot makes the call do nothing.
    std::function<void()> onOpenSettings;
    std::function<void(const std::string& source)> onOpenHistory;
    std::function<void()> onHideBar;
    std::function<void()> onQuitApp;
    std::function<void(bool)> onClickThroughChanged;
    std::function<void(const std::string& source)> onRequestExportMarkdown;
    std::function<void(const std::string& source)> onRequestExportDocx;
    std::function<void(const std::string& source)> onRequestExportAudioM4A;
    std::function<void(const std::string& source)> onRequestExportAudioWAV;

    // Capture runs. startSession() replaces a run going on (or starting); stopSession() flushes
    // the live line into the transcript, cancels a start still loading the model pack and is
    // safe at any time; toggleSession() stops a run or such a start, else starts (every start
    // control of the windows goes through it);
    // cleanupResources() is the quit path: stop, flush usage events (at most 2 s), let the
    // keyring take a changed API key (at most kKeyringQuitWait), delete the recorded audio.
    void startSession();
    void stopSession();
    void toggleSession();
    // A start under way (loading the model pack, no run yet): what the windows show as
    // "Starting…" with a way to stop it.
    bool isStarting() const {
        return !isRunning() && isLoadingSpeechModel();
    }
    void cleanupResources();
    // Which meeting engine the current (or last) run uses: kPackEngineSlug or
    // kPlatformEngineSlug.
    const std::string& activeMeetingEngineSlug() const {
        return activeMeetingEngineSlug_;
    }

    // Commands.
    void swapLanguages();
    // Empties the transcript, the live lines and the recording; a running capture goes on.
    void clearTranscript();
    // Adds `delta` to the font size, clamped to 12...28, through the storing setter.
    void adjustFontSize(double delta);
    void openSettings(SettingsTab tab = SettingsTab::general);
    void openHistory(const std::string& source);

    // The transcript plus the live meeting line as a non-final segment, unless the live line is
    // blank or repeats the last stored line. The published segments stay as they are.
    std::vector<TranscriptSegment> allSegmentsIncludingLive() const;
    // allSegmentsIncludingLive() as Markdown under the transcript title.
    std::string exportMarkdownText() const;
    // The same lines as a Word document; the exporter's and the recorder's errors pass through
    // unchanged.
    Status writeDocx(const std::filesystem::path& destination) const;
    Status exportAudioWAV(const std::filesystem::path& destination);
    // Why the recorded audio is incomplete, when the recording stopped on its own since the
    // transcript was last cleared.
    std::optional<RecordingFailure> recordingFailure() const;
    void exportAudioM4A(const std::filesystem::path& destination,
                        std::function<void(Status)> completion);

    struct TranslationTestSuccess {
        std::string text;
        std::int64_t milliseconds = 0;
    };
    // Translates the test sentence with the current settings and sends "api_test_result".
    // `completion` runs once on the main queue with the translation or the translator's error.
    void testTranslation(std::function<void(Result<TranslationTestSuccess>)> completion);

    // Recognised text from the meeting engine and the microphone engine, delivered on the
    // main queue as the engines report it.
    void handleMeetingTranscript(const std::string& text, bool isFinal);
    void handleMicTranscript(const std::string& text, bool isFinal);

  private:
    enum class Channel { meeting, mic };

    explicit SessionController(SessionDependencies dependencies);
    void loadPreferences();
    TranslationConfigStore::Hooks configStoreHooks();
    // Shows the preferences store's problem in the settings window and, when it arises, on the
    // bar.
    void showPreferencesProblem();

    // Every published value's change reaches subscribe()'s observers with its name.
    void forwardChanges();
    void persistConfig();
    void syncAPIKeyHintState();
    void scheduleAPIConfigTelemetry();
    void restartMeetingASR();
    void restartMicASR();

    // The capture lifecycle.
    void beginSystemAudioCapture();
    void tapStarted(std::int32_t status);
    void startSessionTicker();
    // The recorded duration into the published values, and a recording that stopped on its own
    // into the status text, once for each such stop.
    void refreshRecordingState();
    void requestMicPermission();
    void stopMicPipeline();
    void myMicChanged(bool enabled);
    void flushLiveLine();
    void trackSessionEnd(dispatch::TimePoint runStart);

    using StartedEngine = SpeechEngineStarter::Started;
    // Shows kLoadingPackText while a channel's pack loads; the meeting's load is also
    // isLoadingSpeechModel, a start under way that the windows offer to stop.
    std::function<void(bool)> packLoadingHook(Channel channel);
    // Starts the meeting engine in the source language, handing the result to `ready`.
    void startMeetingEngine(void (SessionController::*ready)(StartedEngine));
    void meetingEngineReady(StartedEngine started);
    void meetingEngineRestarted(StartedEngine started);
    MicPipeline::Hooks micHooks();
    SystemCapture::Hooks captureHooks();
    // Results and errors of `engine` reach `channel` on the main queue.
    void wireEngine(OnDeviceASREngine& engine, Channel channel);
    // Runs `body` on the main queue with the controller, unless the controller is gone.
    void onMain(std::function<void(SessionController&)> body);
    // A run began at `startedAt`: its first-event flags, error counter and usage flags start over.
    void resetRunState(dispatch::TimePoint startedAt);

    LineChannel::Hooks lineHooks(Channel channel);
    LineChannel& lines(Channel channel);
    void handleTranscript(Channel channel, const std::string& text, bool isFinal);
    void applyLiveSuccess(Channel channel, const LineChannel::Line& line,
                          const std::string& translation);
    void applyLiveFailure(Channel channel, const LineChannel::Line& line, const Error& error);
    void storeFinal(Channel channel, const LineChannel::Line& line, const std::string& translation,
                    bool translated);
    // At a stop: both channels' current partial requests are cancelled (their results change
    // nothing); final lines still complete, into the transcript only.
    void releaseTranslationTasks();
    // At a clear: every request is cancelled, final lines waiting for theirs included.
    void dropTranslationTasks();
    // currentTranslated when it translates the live meeting line (or was set from outside the
    // line handling), else "": the translation showing may still be an earlier line's.
    std::string liveTranslation() const;
    TranscriptSegment makeSegment(TranscriptSegment::Channel channel, std::string original,
                                  std::string translated, bool isFinal) const;

    SessionDependencies services_;
    TranslationConfigStore configStore_;
    // Each channel's lines on their way to the transcript.
    LineChannel meetingLines_;
    LineChannel micLines_;
    SpeechEngineStarter meetingEngines_;
    MicPipeline mic_;
    SystemCapture capture_;
    ConfigSavedEvent configSaved_;
    observe::Observers<SessionProperty> observers_;
    std::vector<observe::Subscription> forwarding_;

#define ORVANE_SESSION_PROPERTY_VALUE(name, setter, type, kind) observe::Published<type> name##_;
    ORVANE_SESSION_PROPERTIES(ORVANE_SESSION_PROPERTY_VALUE)
#undef ORVANE_SESSION_PROPERTY_VALUE
    // Writes statusMessage_, with the cause of each text.
    StatusTexts status_;

    // Run state shared with the capture lifecycle.
    std::chrono::system_clock::time_point sessionStartedAt_;
    SessionRun run_;
    std::string activeMeetingEngineSlug_ = "apple_on_device";
    std::shared_ptr<dispatch::Timer> sessionTicker_;
    // The number of the last recording failure the status text told of.
    std::uint64_t reportedRecordingFailure_ = 0;
    // The meeting line that currentTranslated translates, when the line handling set it.
    std::optional<std::string> translatedLine_;

    friend struct SessionControllerTestAccess;
};

}  // namespace orvane
