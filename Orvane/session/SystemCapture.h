#pragma once
// SystemCapture: what the computer plays, captured by a system-audio tap and handed to the
// meeting engine and the recorder. Only the current tap speaks: the callbacks of a tap that was
// stopped or replaced since are dropped. Main queue only, but for the buffer callback, which
// runs on the capture thread and holds the engine and the recorder weakly.

#include <cstdint>
#include <functional>
#include <memory>

#include "Orvane/session/ports/AudioCapture.h"
#include "Orvane/session/ports/Recorder.h"
#include "core/speech/OnDeviceASREngine.h"

namespace orvane {

class SystemCapture {
  public:
    // The current tap's news, on the main queue.
    struct Hooks {
        std::function<void(AudioTap::Status)> started;
        std::function<void()> silentPermissionHint;
        std::function<void()> soundRecovered;
        std::function<void(AudioTap::Status)> lost;
    };

    SystemCapture(std::function<std::shared_ptr<AudioTap>()> makeTap,
                  std::shared_ptr<Recorder> recorder, Hooks hooks);
    SystemCapture(const SystemCapture&) = delete;
    SystemCapture& operator=(const SystemCapture&) = delete;

    // Starts a new tap feeding `engine`, a started meeting engine, which it keeps.
    void start(std::shared_ptr<OnDeviceASREngine> engine);
    // Stops the meeting engine and keeps it, for a restart in another language.
    void stopEngine();
    // Feeds the running tap's buffers to `engine` from now on.
    void replaceEngine(std::shared_ptr<OnDeviceASREngine> engine);
    // Stops the tap (never waiting for it), then the engine; both are let go.
    void stop();

  private:
    struct State {
        std::shared_ptr<AudioTap> tap;
        std::uint64_t attempt = 0;
        Hooks hooks;
    };
    // Runs `body` on the main queue while tap `attempt` is still the current one.
    static void onCurrentTap(const std::weak_ptr<State>& weak, std::uint64_t attempt,
                             std::function<void(Hooks&)> body);
    AudioBufferCallback bufferCallback(const std::shared_ptr<OnDeviceASREngine>& engine) const;

    std::function<std::shared_ptr<AudioTap>()> makeTap_;
    std::shared_ptr<Recorder> recorder_;
    std::shared_ptr<State> state_;
    std::shared_ptr<OnDeviceASREngine> engine_;
};

}  // namespace orvane
