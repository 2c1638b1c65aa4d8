#pragma once
// The interface of both speech engines, through which the session drives recognition of the
// meeting and the microphone channel alike.
//
// Threads: start() and stop() are called from the main queue (a model-pack engine's first
// start() may run on a loader thread before the engine is handed over); appendAudio() from any
// thread, the audio device's IO thread included. onTranscript and onError are set on the main queue
// (before start) and are always invoked on the main queue, read at the moment of delivery, so a
// callback replaced or cleared in the meantime is the one that is (or is not) called.
// Engines are shared objects: owned through std::shared_ptr, captured weakly by their callbacks.

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Result.h"

namespace orvane::audio {
class PcmBuffer;
}

namespace orvane {

class OnDeviceASREngine {
  public:
    // Recognised text and whether the line is final (partial results carry false).
    using TranscriptCallback = std::function<void(const std::string& text, bool isFinal)>;
    using ErrorCallback = std::function<void(const std::string& message)>;

    virtual ~OnDeviceASREngine() = default;

    TranscriptCallback onTranscript;
    ErrorCallback onError;

    // Starts recognising in `localeIdentifier` ("en-US", "zh-Hans", ...), stopping any previous
    // run first. Fails with the reason when the engine cannot recognise that language.
    virtual Status start(const std::string& localeIdentifier) = 0;
    // Hands over one captured buffer in whatever format the capture delivers; never fails. The
    // engine copies what it keeps, so the caller may reuse the buffer once this returns.
    virtual void appendAudio(std::shared_ptr<const audio::PcmBuffer> buffer) = 0;
    // Ends the run; nothing is delivered afterwards. Safe when idle and more than once.
    virtual void stop() = 0;
};

}  // namespace orvane
