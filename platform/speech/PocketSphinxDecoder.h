#pragma once
// One PocketSphinx decoder with the en-US model, decoding 16 kHz mono 16-bit audio.
// A decoder is used by one thread at a time. Decoders come from a process-wide pool: the
// model is loaded when the pool first has none free and the decoder is kept for the next task,
// so rotating tasks never reload it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/base/Result.h"

struct ps_decoder_s;

namespace orvane::speech {

class PocketSphinxDecoder {
  public:
    // Where Debian's pocketsphinx-en-us installs the model.
    static constexpr const char* kModelDirectory = "/usr/share/pocketsphinx/model/en-us";
    static constexpr int kSampleRate = 16000;

    // True when the model files are installed (checked once).
    static bool modelInstalled();

    // A decoder from the pool, returned to it when the lease is dropped. Any thread; loading a
    // model takes a while, so call from a decoding thread, never the main thread.
    class Lease;
    static Result<Lease> acquire();

    // Starts a new utterance, forgetting the previous one.
    void startUtterance();
    // Decodes more audio of the current utterance.
    void process(std::span<const std::int16_t> samples);
    // True when the audio given last held speech, as the decoder's voice detection judges.
    bool inSpeech() const;
    // The best hypothesis of the current utterance so far ("" when none).
    std::string hypothesis() const;
    // Ends the utterance and returns its final hypothesis.
    std::string endUtterance();

    ~PocketSphinxDecoder();

  private:
    explicit PocketSphinxDecoder(ps_decoder_s* decoder) : decoder_(decoder) {}
    static Result<std::unique_ptr<PocketSphinxDecoder>> load();

    ps_decoder_s* decoder_;
    bool inUtterance_ = false;
};

class PocketSphinxDecoder::Lease {
  public:
    explicit Lease(std::unique_ptr<PocketSphinxDecoder> decoder) : decoder_(std::move(decoder)) {}
    Lease(Lease&&) = default;
    Lease& operator=(Lease&&) = default;
    ~Lease();
    PocketSphinxDecoder* operator->() const { return decoder_.get(); }

  private:
    std::unique_ptr<PocketSphinxDecoder> decoder_;
};

}  // namespace orvane::speech
