#pragma once
// MicPipeline: the My Mic direction's engine and microphone capture. A start stops what runs,
// starts the engine in the language spoken into the microphone (see SpeechEngineStarter), then
// the capture, which feeds the engine only: microphone audio is never recorded. If either fails
// nothing is left running. Main queue only.

#include <functional>
#include <memory>
#include <string>

#include "Orvane/session/SpeechEngineStarter.h"
#include "Orvane/session/ports/AudioCapture.h"

namespace orvane {

class MicPipeline {
  public:
    struct Hooks {
        // Connects a started engine's results and errors, before any audio reaches it.
        std::function<void(OnDeviceASREngine&)> wireEngine;
        // Everything runs.
        std::function<void()> started;
        // The engine or the capture could not start; nothing runs.
        std::function<void(const Error&)> failed;
    };

    MicPipeline(std::shared_ptr<SpeechEngines> engines, int packThreads,
                std::function<std::shared_ptr<MicSource>()> makeMic,
                std::function<void(bool loading)> packLoadingChanged, Hooks hooks);
    MicPipeline(const MicPipeline&) = delete;
    MicPipeline& operator=(const MicPipeline&) = delete;

    void start(const std::string& localeIdentifier);
    // Cancels a start under way and stops the capture, then the engine. Safe when idle.
    void stop();

  private:
    void engineReady(SpeechEngineStarter::Started started);

    SpeechEngineStarter engines_;
    std::function<std::shared_ptr<MicSource>()> makeMic_;
    Hooks hooks_;
    std::shared_ptr<MicSource> capture_;
    std::shared_ptr<OnDeviceASREngine> engine_;
};

}  // namespace orvane
