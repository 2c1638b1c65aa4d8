#pragma once
// The session's SpeechEngines on the installed model pack (sherpa-onnx) and the platform
// recognizer (PocketSphinx). Main queue only, like the port.

#include "Orvane/session/ports/SpeechEngines.h"
#include "core/speech/AppleOnDeviceASREngine.h"
#include "core/speech/SherpaOnnxASREngine.h"
#include "core/speech/SherpaPackAModelLocator.h"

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
    std::shared_ptr<OnDeviceASREngine> makePlatformEngine() override {
        return AppleOnDeviceASREngine::create();
    }
};

}  // namespace orvane
