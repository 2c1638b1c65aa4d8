#pragma once
// SpeechEngines: how the session chooses and builds its speech engines (the model-pack engine
// or the platform recognizer). Main queue only, but for the completion of startPackEngine().
// RealSpeechEngines builds the real ones; tests inject scripted fakes.

#include <functional>
#include <memory>
#include <string>

#include "core/speech/OnDeviceASREngine.h"
#include "platform/base/Result.h"

namespace orvane {

class SpeechEngines {
  public:
    virtual ~SpeechEngines() = default;

    // Whether the offline model pack is installed; looked at anew on every call.
    virtual bool isPackReady() = 0;
    // Whether the pack serves the language `localeIdentifier`.
    virtual bool supports(const std::string& localeIdentifier) = 0;
    // A model-pack engine decoding on `threads` threads; fails with the reason when the pack
    // cannot be used. The caller owns the result.
    virtual Result<std::shared_ptr<OnDeviceASREngine>> makePackEngine(int threads) = 0;
    // Starts `engine`, made by makePackEngine(), in `localeIdentifier` away from the main queue:
    // trying and loading a pack takes seconds. `completion` gets start()'s status, on any
    // thread; until then nothing else may touch the engine.
    virtual void startPackEngine(std::shared_ptr<OnDeviceASREngine> engine,
                                 std::string localeIdentifier,
                                 std::function<void(Status)> completion) = 0;
    // A platform recognizer engine. The caller owns the result.
    virtual std::shared_ptr<OnDeviceASREngine> makePlatformEngine() = 0;
};

}  // namespace orvane
