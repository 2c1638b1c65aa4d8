#pragma once
// The published properties of SessionController, named in change notifications. A plain value:
// any thread may use it.

namespace orvane {

enum class SessionProperty {
    isRunning,
    audioActive,
    selectedSettingsTab,
    earbudVoiceEnabled,
    myMicEnabled,
    clickThrough,
    sourceLocaleID,
    targetLocaleID,
    translationConfig,
    fontSize,
    speechRate,
    telemetryEnabled,
    currentOriginal,
    currentTranslated,
    myMicOriginal,
    myMicPrompt,
    statusMessage,
    needsAudioPermissionHint,
    needsAPIKeyHint,
    segments,
    recordedAudioSeconds,
    hasRecordedAudio,
};

}  // namespace orvane
