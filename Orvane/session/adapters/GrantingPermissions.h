#pragma once
// Linux asks no consent for speech recognition (on-device PocketSphinx) or the microphone
// (PulseAudio): both are granted, answered later through the main queue as a platform
// dialog's answer would be. A missing microphone shows up when its capture starts.

#include "Orvane/session/ports/Permissions.h"
#include "platform/dispatch/MainQueue.h"

namespace orvane {

class GrantingPermissions final : public Permissions {
  public:
    void requestSpeechAuthorization(std::function<void(SpeechAuthorization)> answer) override {
        dispatch::mainQueue()->async(
            [answer = std::move(answer)] { answer(SpeechAuthorization::authorized); });
    }
    void requestMicrophoneAccess(std::function<void(bool)> answer) override {
        dispatch::mainQueue()->async([answer = std::move(answer)] { answer(true); });
    }
};

}  // namespace orvane
