/*
 * Joins a system-audio tap to an engine and a recorder along two paths. Buffers go straight from
 * the tap's callback to both, while status news is first queued to the main queue and passed to
 * the hooks only if its tap is still current. The tap, the attempt number and the hooks sit in one
 * shared state that callbacks hold weakly, so a late one cannot reach a destroyed object.
 */
#include "Orvane/session/SystemCapture.h"

#include <utility>

#include "platform/dispatch/MainQueue.h"

namespace orvane {

SystemCapture::SystemCapture(std::function<std::shared_ptr<AudioTap>()> makeTap,
                             std::shared_ptr<Recorder> recorder, Hooks hooks)
    : makeTap_(std::move(makeTap)),
      recorder_(std::move(recorder)),
      state_(std::make_shared<State>()) {
    state_->hooks = std::move(hooks);
}

void SystemCapture::onCurrentTap(const std::weak_ptr<State>& weak, std::uint64_t attempt,
                                 std::function<void(Hooks&)> body) {
    // The check belongs inside the queued block: a stop() or start() that runs after the tap
    // reported, but before the block does, still silences it. If attempt 1 queues a hint and
    // start() then makes the number 2, the hint is dropped.
    dispatch::mainQueue()->async([weak, attempt, body = std::move(body)] {
        auto state = weak.lock();
        // A tap that was stopped or replaced since speaks for no run.
        if (state && state->tap && state->attempt == attempt) {
            body(state->hooks);
        }
    });
}

AudioBufferCallback SystemCapture::bufferCallback(
    const std::shared_ptr<OnDeviceASREngine>& engine) const {
    // Weak, so a tap that keeps its callback does not keep the engine or recorder alive. With a
    // null or released engine the recorder still gets the buffers.
    std::weak_ptr<OnDeviceASREngine> weakEngine = engine;
    std::weak_ptr<Recorder> weakRecorder = recorder_;
    return [weakEngine, weakRecorder](const std::shared_ptr<audio::PcmBuffer>& buffer) {
        if (auto target = weakEngine.lock()) {
            target->appendAudio(buffer);
        }
        if (auto recorder = weakRecorder.lock()) {
            recorder->append(*buffer);
        }
    };
}

void SystemCapture::start(std::shared_ptr<OnDeviceASREngine> engine) {
    engine_ = std::move(engine);
    auto tap = makeTap_();
    // Raised before the callbacks are built, as each captures this number.
    const std::uint64_t attempt = ++state_->attempt;
    tap->setBufferCallback(bufferCallback(engine_));
    std::weak_ptr<State> weak = state_;
    AudioTap::StatusCallbacks callbacks;
    callbacks.onSilentPermissionHint = [weak, attempt] {
        onCurrentTap(weak, attempt, [](Hooks& hooks) { hooks.silentPermissionHint(); });
    };
    callbacks.onSoundRecovered = [weak, attempt] {
        onCurrentTap(weak, attempt, [](Hooks& hooks) { hooks.soundRecovered(); });
    };
    callbacks.onLost = [weak, attempt](AudioTap::Status status) {
        onCurrentTap(weak, attempt, [status](Hooks& hooks) { hooks.lost(status); });
    };
    tap->setStatusCallbacks(std::move(callbacks));
    state_->tap = tap;
    tap->start([weak, attempt](AudioTap::Status status) {
        onCurrentTap(weak, attempt, [status](Hooks& hooks) { hooks.started(status); });
    });
}

void SystemCapture::stopEngine() {
    if (engine_) {
        engine_->stop();
    }
}

void SystemCapture::replaceEngine(std::shared_ptr<OnDeviceASREngine> engine) {
    engine_ = std::move(engine);
    if (state_->tap) {
        // The attempt number stays the same, so the running tap's status callbacks still count as
        // current.
        state_->tap->setBufferCallback(bufferCallback(engine_));
    }
}

void SystemCapture::stop() {
    // Emptying the member makes news already queued find no tap, although the number has not
    // changed, and makes a second stop() do nothing.
    if (auto tap = std::exchange(state_->tap, nullptr)) {
        tap->stop();
    }
    if (auto engine = std::exchange(engine_, nullptr)) {
        // After stopEngine() this is a second stop() on the same engine, because that method keeps
        // the pointer.
        engine->stop();
    }
}

}  // namespace orvane
