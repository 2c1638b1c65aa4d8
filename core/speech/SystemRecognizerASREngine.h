#pragma once
// The system recognizer engine: speech recognition on the system's speech recognizer, which is
// PocketSphinx here (platform/speech). It runs one recognition task at a time and replaces it 22
// seconds after it started, after every final result and after the recognizer's end-of-task errors;
// at a timed or error rotation the last partial text is delivered as a final line, so nothing heard
// is lost at the seam.
//
// Threads: as OnDeviceASREngine. Results and errors reach onTranscript and onError on the main
// queue; the rotation timer runs on the global utility queue.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/speech/OnDeviceASREngine.h"
#include "platform/dispatch/Clock.h"
#include "platform/speech/SpeechRecognizer.h"

namespace orvane::dispatch {
class Timer;
}
namespace orvane::speech {
class SpeechAudioBufferRecognitionRequest;
}

namespace orvane {

class SystemRecognizerASREngine final
    : public OnDeviceASREngine,
      public std::enable_shared_from_this<SystemRecognizerASREngine> {
  public:
    static constexpr const char* kErrorDomain = "OrvaneASR";
    static constexpr long kRecognizerUnavailable = 1;
    static constexpr double kRotationSeconds = 22.0;
    // Exact digital silence is handed to the recognizer for this long and then held back until
    // sound returns: the decoder has ended its utterance and settled by then, so more of it
    // would change nothing and cost a copy, a thread wake-up and a decoding step per buffer.
    static constexpr double kDigitalSilenceSeconds = 1.0;

    // An idle engine; no recognizer exists until start(). The caller owns the result.
    // `makeRecognizer` stands in for the system recognizer in tests.
    static std::shared_ptr<SystemRecognizerASREngine> create(
        speech::SpeechRecognizerFactory makeRecognizer = speech::makeSystemSpeechRecognizer);

    // Ends the current task without waiting, so no decoding outlives the engine.
    ~SystemRecognizerASREngine() override;

    Status start(const std::string& localeIdentifier) override;
    void appendAudio(std::shared_ptr<const audio::PcmBuffer> buffer) override;
    void stop() override;

  private:
    explicit SystemRecognizerASREngine(speech::SpeechRecognizerFactory makeRecognizer)
        : makeRecognizer_(std::move(makeRecognizer)) {}

    void startTaskLocked();  // takes lock_ itself
    // Cancels the rotation timer, ends the request and cancels the task; lock_ is held (or the
    // engine is being destroyed).
    void endTaskHoldingLock();
    void handleResult(std::uint64_t generation,
                      const std::optional<speech::SpeechRecognitionResult>& result,
                      const std::optional<Error>& error);
    void rotateIfCurrent(std::uint64_t generation, bool emitPending);
    void postTranscript(std::string text, bool isFinal);
    void postError(std::string message);

    const speech::SpeechRecognizerFactory makeRecognizer_;

    std::mutex lock_;  // guards every field below
    std::shared_ptr<speech::SpeechRecognizer> recognizer_;
    std::shared_ptr<speech::SpeechAudioBufferRecognitionRequest> request_;
    std::shared_ptr<speech::SpeechRecognitionTask> task_;
    std::string lastReported_;
    std::optional<std::string> activeLocale_;
    bool isRunning_ = false;
    std::uint64_t generation_ = 0;
    std::shared_ptr<dispatch::Timer> rotationTimer_;
    double digitalSilenceSeconds_ = 0;  // of the zeros that arrived last in a row
};

}  // namespace orvane
