#pragma once
// SpeechEngineStarter: starts one channel's speech engine. The model-pack engine is chosen when
// the pack is installed, serves the language and can be built; trying and loading it takes
// seconds, so it starts away from the main queue. Otherwise the platform engine starts at once.
// One start at a time: a newer start() or a cancel() makes an older start void, and the engine
// of a void start is stopped when its load ends. Main queue only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Orvane/session/ports/SpeechEngines.h"

namespace orvane {

class SpeechEngineStarter {
  public:
    struct Started {
        std::shared_ptr<OnDeviceASREngine> engine;
        bool isPack = false;
        // start()'s status: a failed engine is handed over too, stopped.
        Status status = success();
    };
    using Ready = std::function<void(Started)>;

    // `loadingChanged` hears when a pack load begins (true) and when it ends or is void (false).
    SpeechEngineStarter(std::shared_ptr<SpeechEngines> engines, int packThreads,
                        std::function<void(bool loading)> loadingChanged);
    SpeechEngineStarter(const SpeechEngineStarter&) = delete;
    SpeechEngineStarter& operator=(const SpeechEngineStarter&) = delete;

    // Whether start() would take the model pack for `localeIdentifier`.
    bool choosesPack(const std::string& localeIdentifier) const;
    // `ready` runs on the main queue (at once for the platform engine) unless this start is
    // made void first.
    void start(const std::string& localeIdentifier, Ready ready);
    void cancel();
    bool isLoading() const;

  private:
    struct State {
        std::uint64_t attempt = 0;
        bool loading = false;
        std::function<void(bool)> loadingChanged;
    };

    std::shared_ptr<SpeechEngines> engines_;
    int packThreads_;
    std::shared_ptr<State> state_;
};

}  // namespace orvane
