#pragma once
// The speech synthesizer and voice catalogue on espeak-ng, playing inside this process through
// PulseAudio (so the system-audio capture, which skips our own streams, never hears it).
// Main thread only: espeak-ng keeps process-global state and is not thread-safe.

#include <memory>
#include <string>

#include "platform/speech-synthesis/SpeechSynthesizer.h"

namespace orvane::synth {

class EspeakSpeech final : public SpeechSynthesizer, public VoiceCatalog {
  public:
    // The process's one engine, shared by its callers. Nothing starts until the first speak()
    // or voices(); with no sound server reachable then, speech stays a silent no-op while the
    // catalogue still lists the voices.
    static std::shared_ptr<EspeakSpeech> shared();

    bool isSpeaking() override;
    void stopImmediately() override;
    void speak(const Utterance& utterance) override;

    std::vector<SynthVoice> voices() override;
    std::optional<SynthVoice> voiceForLanguage(std::string_view code) override;

    // Starts the engine if needed; true when speech can reach a sound server.
    bool canPlay();
    // The engine's current voice (the one the last utterance used), "" before any.
    std::string currentVoiceIdentifier();

    // The 0-1 rate (0.5 normal) as words per minute, clamped to espeak-ng's 80-450.
    static int wordsPerMinute(float rate);
    // The 0-1 volume on espeak-ng's scale, where 100 is its normal loudness.
    static int volumeLevel(float volume);

  private:
    enum class State { notStarted, playback, catalogOnly, failed };

    EspeakSpeech() = default;
    void start();

    State state_ = State::notStarted;
};

}  // namespace orvane::synth
