#pragma once
// The speech synthesizer and its voice catalogue, as the voice interpreter needs them. Both are
// called from the main thread only (the engines behind them are not thread-safe).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::synth {

enum class VoiceQuality { standard, enhanced, premium };

struct SynthVoice {
    std::string identifier;  // what the engine selects the voice by
    std::string languageId;  // lower-case language tag ("en-us", "zh-cmn")
    VoiceQuality quality = VoiceQuality::standard;
    bool operator==(const SynthVoice&) const = default;
};

// One line to say. The text is always plain text, never markup.
struct Utterance {
    std::string text;
    std::optional<SynthVoice> voice;  // none: the engine's default voice
    float rate = 0.5f;                // 0-1 scale, 0.5 is the engine's normal speed
    float volume = 1.0f;              // 0-1
};

class SpeechSynthesizer {
  public:
    virtual ~SpeechSynthesizer() = default;
    virtual bool isSpeaking() = 0;
    // Stops mid-word and drops anything queued.
    virtual void stopImmediately() = 0;
    // Starts speaking and returns at once.
    virtual void speak(const Utterance& utterance) = 0;
};

class VoiceCatalog {
  public:
    virtual ~VoiceCatalog() = default;
    // The installed voices, in the engine's order.
    virtual std::vector<SynthVoice> voices() = 0;
    // The engine's own pick for a language code as given; none when it has no such voice.
    virtual std::optional<SynthVoice> voiceForLanguage(std::string_view code) = 0;
};

}  // namespace orvane::synth
