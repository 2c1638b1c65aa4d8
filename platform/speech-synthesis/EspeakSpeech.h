#pragma once
// The speech synthesizer and voice catalogue on espeak-ng, playing inside this process through
// PulseAudio (so the system-audio capture, which skips our own streams, never hears it).
// Call it from the main thread. espeak-ng keeps process-global state and is not thread-safe, so
// after start-up only one worker thread calls it: its cancel waits for the audio output, which
// never returns while the sound server is frozen, and that must not freeze the caller.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/dispatch/SerialQueue.h"
#include "platform/speech-synthesis/SpeechSynthesizer.h"

namespace orvane::synth {

struct EspeakLibrary;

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
    // The voice the last spoken utterance used, "" before any.
    std::string currentVoiceIdentifier();

    // The 0-1 rate (0.5 normal) as words per minute, clamped to espeak-ng's 80-450.
    static int wordsPerMinute(float rate);
    // The 0-1 volume on espeak-ng's scale, where 100 is its normal loudness.
    static int volumeLevel(float volume);

  private:
    enum class State { notStarted, playback, catalogOnly, failed };

    struct CataloguedVoice {
        SynthVoice voice;
        std::vector<std::string> languages;
    };

    EspeakSpeech() = default;
    void start();
    // Runs `task` on the worker; isSpeaking() stays true until it has run.
    void post(std::function<void()> task);

    State state_ = State::notStarted;
    const EspeakLibrary* library_ = nullptr;  // set by start()
    // Read once at start: espeak-ng rebuilds its list on every listing, under the worker's feet.
    std::vector<CataloguedVoice> catalogue_;
    std::shared_ptr<dispatch::SerialQueue> worker_;
    std::atomic<int> queued_{0};
    std::mutex voiceMutex_;
    std::string currentVoice_;  // guarded by voiceMutex_
};

}  // namespace orvane::synth
