#pragma once
// The system speech recognizer: a recognizer per locale, buffer and file recognition requests,
// tasks and their results. Our recognizer is PocketSphinx with the en-US model; every other
// language is unavailable. Recognition is always on the device and always authorised.
//
// Threads: everything here may be called from any thread. A task's result handler is never
// called from inside recognitionTask(), append(), endAudio() or cancel(), and is called
// serially: on the recognizer's own decoding thread, or on the callback queue when one is set.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Error.h"
#include "platform/dispatch/Queue.h"

namespace orvane::speech {

class SpeechRecognitionRequest;

enum class AuthorizationStatus : int {
    notDetermined = 0,
    denied = 1,
    restricted = 2,
    authorized = 3
};

// Always authorized: recognition never leaves the device and needs no grant on Linux.
AuthorizationStatus authorizationStatus();
// Calls `completion` later on a global queue, never synchronously.
void requestAuthorization(std::function<void(AuthorizationStatus)> completion);

// Codes of the recognizer's errors, in domain kErrorDomain.
namespace errorcode {
inline constexpr const char* kErrorDomain = "OrvaneSpeechRecognition";
inline constexpr long kModelUnavailable = 1;  // the decoder could not be loaded
inline constexpr long kAudioUnreadable = 2;   // a file request's audio could not be read
inline constexpr long kRequestEnded = 216;    // the request ended before it was decoded
inline constexpr long kCancelled = 301;       // the task was cancelled
inline constexpr long kNoSpeech = 1110;       // the audio ended with nothing recognised
}  // namespace errorcode

struct SpeechRecognitionResult {
    std::string formattedString;  // the best transcription
    bool isFinal = false;
};

// Called with a result, an error, or both (the result first).
using ResultHandler = std::function<void(const std::optional<SpeechRecognitionResult>& result,
                                         const std::optional<Error>& error)>;

class SpeechRecognitionTask {
  public:
    virtual ~SpeechRecognitionTask() = default;
    // Ends the task without blocking; no handler call starts afterwards. Dropping the last
    // reference to a task cancels it too.
    virtual void cancel() = 0;
    virtual bool isCancelled() const = 0;
};

class SpeechRecognizer {
  public:
    virtual ~SpeechRecognizer() = default;

    virtual bool isAvailable() const = 0;
    virtual bool supportsOnDeviceRecognition() const = 0;
    // Where result handlers run; none (the default) means the recognizer's decoding thread.
    // Use a serial queue so results keep their order. Set before starting tasks.
    virtual void setCallbackQueue(std::shared_ptr<dispatch::Queue> queue) = 0;

    // Starts recognising `request`. The caller owns the task; the handler may outlive it only
    // until its last call has returned. The live (buffer) tasks of one recognizer decode one
    // after the other: a task starts decoding once the previous one has ended or been cancelled.
    virtual std::shared_ptr<SpeechRecognitionTask> recognitionTask(
        std::shared_ptr<SpeechRecognitionRequest> request, ResultHandler handler) = 0;
};

// Makes a recognizer for a locale identifier such as "en-US"; none when there is no model for
// its language. The caller owns the result.
using SpeechRecognizerFactory =
    std::function<std::shared_ptr<SpeechRecognizer>(const std::string& localeIdentifier)>;
std::shared_ptr<SpeechRecognizer> makeSystemSpeechRecognizer(const std::string& localeIdentifier);

}  // namespace orvane::speech
