#pragma once
// The published properties of SessionController, in one list from which the controller's
// values, getters, setters and the change notification's names are all made. A plain value:
// any thread may use it.
//
// Each entry: X(name, setter, type, setter kind). A PLAIN setter only stores and notifies; a
// CUSTOM one is written by hand in the controller, to add the property's side effects after
// the notification. A new property is one entry (plus its setter when CUSTOM).

#define ORVANE_SESSION_PROPERTIES(X)                                       \
    X(isRunning, setIsRunning, bool, PLAIN)                                \
    X(isLoadingSpeechModel, setIsLoadingSpeechModel, bool, PLAIN)          \
    X(audioActive, setAudioActive, bool, PLAIN)                            \
    X(selectedSettingsTab, setSelectedSettingsTab, SettingsTab, PLAIN)     \
    X(earbudVoiceEnabled, setEarbudVoiceEnabled, bool, CUSTOM)             \
    X(myMicEnabled, setMyMicEnabled, bool, CUSTOM)                         \
    X(clickThrough, setClickThrough, bool, CUSTOM)                         \
    X(sourceLocaleID, setSourceLocaleID, std::string, CUSTOM)              \
    X(targetLocaleID, setTargetLocaleID, std::string, CUSTOM)              \
    X(translationConfig, setTranslationConfig, TranslationConfig, CUSTOM)  \
    X(fontSize, setFontSize, double, CUSTOM)                               \
    X(speechRate, setSpeechRate, float, CUSTOM)                            \
    X(telemetryEnabled, setTelemetryEnabled, bool, CUSTOM)                 \
    X(currentOriginal, setCurrentOriginal, std::string, PLAIN)             \
    X(currentTranslated, setCurrentTranslated, std::string, CUSTOM)        \
    X(myMicOriginal, setMyMicOriginal, std::string, PLAIN)                 \
    X(myMicPrompt, setMyMicPrompt, std::string, PLAIN)                     \
    X(statusMessage, setStatusMessage, std::optional<std::string>, CUSTOM) \
    X(needsAudioPermissionHint, setNeedsAudioPermissionHint, bool, PLAIN)  \
    X(needsAPIKeyHint, setNeedsAPIKeyHint, bool, PLAIN)                    \
    X(segments, setSegments, std::vector<TranscriptSegment>, PLAIN)        \
    X(recordedAudioSeconds, setRecordedAudioSeconds, double, PLAIN)        \
    X(hasRecordedAudio, setHasRecordedAudio, bool, PLAIN)                  \
    X(preferencesProblem, setPreferencesProblem, std::optional<std::string>, PLAIN)

namespace orvane {

enum class SessionProperty {
#define ORVANE_SESSION_PROPERTY_NAME(name, setter, type, kind) name,
    ORVANE_SESSION_PROPERTIES(ORVANE_SESSION_PROPERTY_NAME)
#undef ORVANE_SESSION_PROPERTY_NAME
};

}  // namespace orvane
