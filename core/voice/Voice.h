#pragma once
// Speaks translated lines aloud (the earbud voice). Main thread only; nothing waits for speech.
// VoiceInterpreter is the real implementation; tests inject a recording fake.

#include <string_view>

namespace orvane {

class Voice {
  public:
    virtual ~Voice() = default;

    // Speak only while enabled; off by default.
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Speaking rate on a 0-1 scale (0.5 is normal speed); applies from the next line on.
    virtual float rate() const = 0;
    virtual void setRate(float rate) = 0;

    // Speaks one line in `languageCode` (such as "zh-Hans"), cutting off the line still being
    // spoken. Does nothing while disabled or for blank text.
    virtual void speak(std::string_view text, std::string_view languageCode) = 0;
    // Stops the current line at once; nothing when silent.
    virtual void stop() = 0;
};

}  // namespace orvane
