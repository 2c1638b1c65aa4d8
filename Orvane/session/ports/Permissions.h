#pragma once
// Permissions: the platform's consent questions for speech recognition and the microphone.
// Asked on the main queue; each answer arrives once, later, on any thread (never inside the
// request). RealPermissions answers both as granted; tests inject pending answers.

#include <functional>

namespace orvane {

enum class SpeechAuthorization { authorized, denied, restricted, notDetermined };

class Permissions {
  public:
    virtual ~Permissions() = default;
    virtual void requestSpeechAuthorization(std::function<void(SpeechAuthorization)> answer) = 0;
    virtual void requestMicrophoneAccess(std::function<void(bool granted)> answer) = 0;
};

}  // namespace orvane
