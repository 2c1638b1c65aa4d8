#pragma once
// The earbud voice: speaks each translated line aloud, cutting off the line still being spoken
// so the voice never falls behind the meeting. Main thread only; nothing waits for speech.

#include <memory>
#include <optional>
#include <string_view>

#include "core/voice/Voice.h"
#include "platform/speech-synthesis/SpeechSynthesizer.h"

namespace orvane {

class VoiceInterpreter final : public Voice {
  public:
    static constexpr float kVolume = 0.92f;
    static constexpr float kDefaultRate = 0.54f;

    // Speaks through the process's espeak-ng engine, which starts on the first line.
    VoiceInterpreter();
    // Speaks through `synthesizer`, choosing among `catalog`'s voices.
    VoiceInterpreter(std::shared_ptr<synth::SpeechSynthesizer> synthesizer,
                     std::shared_ptr<synth::VoiceCatalog> catalog);

    bool isEnabled() const override { return isEnabled_; }
    void setEnabled(bool enabled) override { isEnabled_ = enabled; }
    float rate() const override { return rate_; }
    void setRate(float rate) override { rate_ = rate; }

    void speak(std::string_view text, std::string_view languageCode) override;
    void stop() override;

    // Among the voices whose language starts with the code's base language, in catalogue
    // order: the first premium one, else the first enhanced one, else the first. With none,
    // the catalogue's own pick for the code as given (none means the default voice).
    std::optional<synth::SynthVoice> bestVoice(std::string_view languageCode);

  private:
    std::shared_ptr<synth::SpeechSynthesizer> synthesizer_;
    std::shared_ptr<synth::VoiceCatalog> catalog_;
    bool isEnabled_ = false;
    float rate_ = kDefaultRate;
};

}  // namespace orvane
