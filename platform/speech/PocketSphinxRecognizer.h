#pragma once
// The system speech recognizer on PocketSphinx (see SpeechRecognizer.h for the threading
// contract). Each task decodes on its own thread, "com.orvane.speech-recognizer". A file task
// takes a decoder from the process-wide pool in the model's initial state, so a file always
// gives the same text; the live tasks of one recognizer share its decoder one after the other,
// so a rotation reuses the loaded model and what it has adapted to.

#include "platform/speech/PocketSphinxDecoder.h"
#include "platform/speech/SpeechRecognizer.h"

namespace orvane::speech {

class PocketSphinxRecognizer final : public SpeechRecognizer,
                                     public std::enable_shared_from_this<PocketSphinxRecognizer> {
  public:
    // Decoded audio per decoder step: 128 ms at 16 kHz.
    static constexpr std::size_t kChunkSamples = 2048;

    // None unless the identifier's language is English and the model is installed. The
    // caller owns the result.
    static std::shared_ptr<PocketSphinxRecognizer> create(const std::string& localeIdentifier);

    bool isAvailable() const override { return true; }
    bool supportsOnDeviceRecognition() const override { return true; }
    void setCallbackQueue(std::shared_ptr<dispatch::Queue> queue) override;
    std::shared_ptr<SpeechRecognitionTask> recognitionTask(
        std::shared_ptr<SpeechRecognitionRequest> request, ResultHandler handler) override;

  private:
    PocketSphinxRecognizer() = default;
    std::shared_ptr<dispatch::Queue> callbackQueue_;
    const std::shared_ptr<PocketSphinxDecoder::Slot> liveDecoder_ =
        PocketSphinxDecoder::Slot::create();
};

}  // namespace orvane::speech
