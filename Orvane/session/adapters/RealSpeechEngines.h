#pragma once
// The session's SpeechEngines on the installed model pack (sherpa-onnx) and the platform
// recognizer (PocketSphinx). Main queue only, like the port; packs load on a thread of their own,
// each counted as a PackLoad until it has ended.

#include "Orvane/session/adapters/PackLoads.h"
#include "Orvane/session/ports/SpeechEngines.h"
#include "core/speech/SherpaOnnxASREngine.h"
#include "core/speech/SherpaPackAModelLocator.h"
#include "core/speech/SystemRecognizerASREngine.h"
#include "platform/dispatch/SerialQueue.h"

namespace orvane {

class RealSpeechEngines final : public SpeechEngines {
  public:
    bool isPackReady() override { return SherpaPackAModelLocator::isPackAReady(); }
    bool supports(const std::string& localeIdentifier) override {
        return SherpaPackAModelLocator::supports(localeIdentifier);
    }
    Result<std::shared_ptr<OnDeviceASREngine>> makePackEngine(int threads) override {
        auto engine = SherpaOnnxASREngine::create(std::nullopt, threads);
        if (!engine.ok()) {
            return engine.error();
        }
        return std::shared_ptr<OnDeviceASREngine>(std::move(engine).value());
    }
    void startPackEngine(std::shared_ptr<OnDeviceASREngine> engine, std::string localeIdentifier,
                         std::function<void(Status)> completion) override {
        auto load = std::make_shared<PackLoad>();
        loader_->async([engine = std::move(engine), locale = std::move(localeIdentifier),
                        completion = std::move(completion), load = std::move(load)]() mutable {
            completion(engine->start(locale));
            load.reset();
        });
    }
    std::shared_ptr<OnDeviceASREngine> makePlatformEngine() override {
        return SystemRecognizerASREngine::create();
    }

  private:
    // One load at a time: a second load of the same pack finds it already tried.
    std::shared_ptr<dispatch::SerialQueue> loader_ =
        dispatch::SerialQueue::create("com.orvane.pack-loader", dispatch::Priority::userInitiated);
};

}  // namespace orvane
