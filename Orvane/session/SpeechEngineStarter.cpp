/*
 * Picks an engine for a language, starts it and reports through one callback. Each start takes a
 * new attempt number, and a pack load that ends later is accepted only if its number is still the
 * current one. The shared state is held weakly by the load, so destroying the starter voids it as
 * well.
 */
#include "Orvane/session/SpeechEngineStarter.h"

#include <utility>

#include "platform/dispatch/MainQueue.h"

namespace orvane {

SpeechEngineStarter::SpeechEngineStarter(std::shared_ptr<SpeechEngines> engines, int packThreads,
                                         std::function<void(bool loading)> loadingChanged)
    : engines_(std::move(engines)), packThreads_(packThreads), state_(std::make_shared<State>()) {
    state_->loadingChanged = std::move(loadingChanged);
}

bool SpeechEngineStarter::choosesPack(const std::string& localeIdentifier) const {
    return engines_->isPackReady() && engines_->supports(localeIdentifier);
}

void SpeechEngineStarter::start(const std::string& localeIdentifier, Ready ready) {
    const std::uint64_t attempt = ++state_->attempt;
    // Remembers an older load that this start voids. If another pack load follows, the listener
    // hears true again with no false between; on the platform path it hears false below.
    const bool wasLoading = std::exchange(state_->loading, false);
    if (choosesPack(localeIdentifier)) {
        auto pack = engines_->makePackEngine(packThreads_);
        if (pack.ok()) {
            state_->loading = true;
            state_->loadingChanged(true);
            std::shared_ptr<OnDeviceASREngine> engine = std::move(pack).value();
            std::weak_ptr<State> weak = state_;
            engines_->startPackEngine(
                engine, localeIdentifier,
                [weak, attempt, engine, ready = std::move(ready)](Status started) {
                    // The load may end away from the main queue, so the state is touched only
                    // after hopping back.
                    dispatch::mainQueue()->async(
                        [weak, attempt, engine, ready, started = std::move(started)] {
                            auto state = weak.lock();
                            // If attempt 1 is loading and a second start makes the number 2, the
                            // end of load 1 finds 1 against 2 and stops its engine.
                            if (!state || state->attempt != attempt || !state->loading) {
                                engine->stop();  // nobody waits for it any more
                                return;
                            }
                            // Cleared before the callbacks, so `ready` finds isLoading() false and
                            // may start again.
                            state->loading = false;
                            state->loadingChanged(false);
                            ready(Started{engine, true, started});
                        });
                });
            return;
        }
        // The pack cannot be used: the platform engine takes over without a word.
    }
    if (wasLoading) {
        state_->loadingChanged(false);
    }
    std::shared_ptr<OnDeviceASREngine> engine = engines_->makePlatformEngine();
    Status started = engine->start(localeIdentifier);
    // Runs before start() returns, with a failure carried in the status.
    ready(Started{std::move(engine), false, std::move(started)});
}

void SpeechEngineStarter::cancel() {
    // The number moves on even with nothing loading, and the running load is not interrupted: its
    // engine is stopped when it reports.
    ++state_->attempt;
    if (std::exchange(state_->loading, false)) {
        state_->loadingChanged(false);
    }
}

bool SpeechEngineStarter::isLoading() const {
    return state_->loading;
}

}  // namespace orvane
