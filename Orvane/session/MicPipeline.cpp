/*
 * Brings the microphone side up in two steps: start() asks the starter for an engine, and
 * engineReady() carries on when the starter reports, starting the capture behind it. The two
 * members are filled only after both have started, so a failed start leaves stop() nothing to
 * undo. Stopping goes against the flow of audio, capture first, so the engine is not stopped while
 * its source still runs.
 */
#include "Orvane/session/MicPipeline.h"

#include <utility>

namespace orvane {

MicPipeline::MicPipeline(std::shared_ptr<SpeechEngines> engines, int packThreads,
                         std::function<std::shared_ptr<MicSource>()> makeMic,
                         std::function<void(bool loading)> packLoadingChanged, Hooks hooks)
    : engines_(std::move(engines), packThreads, std::move(packLoadingChanged)),
      makeMic_(std::move(makeMic)),
      hooks_(std::move(hooks)) {}

void MicPipeline::start(const std::string& localeIdentifier) {
    stop();
    // The starter belongs to this pipeline and voids its starts when it goes.
    engines_.start(localeIdentifier, [this](SpeechEngineStarter::Started started) {
        engineReady(std::move(started));
    });
}

void MicPipeline::engineReady(SpeechEngineStarter::Started started) {
    std::shared_ptr<OnDeviceASREngine> engine = std::move(started.engine);
    Status status = std::move(started.status);
    std::shared_ptr<MicSource> capture;
    if (status.ok()) {
        hooks_.wireEngine(*engine);
        capture = makeMic_();
        // The capture holds the engine weakly: its callback does not keep the engine alive, and a
        // buffer that comes after the engine has gone is dropped.
        std::weak_ptr<OnDeviceASREngine> weakEngine = engine;
        capture->setBufferCallback([weakEngine](const std::shared_ptr<audio::PcmBuffer>& buffer) {
            if (auto target = weakEngine.lock()) {
                target->appendAudio(buffer);
            }
        });
        status = capture->start();
        if (!status.ok()) {
            // A started engine is stopped before it is dropped, so no decoding outlives it.
            engine->stop();
        }
    }
    if (!status.ok()) {
        hooks_.failed(status.error());
        return;
    }
    engine_ = std::move(engine);
    capture_ = std::move(capture);
    hooks_.started();
}

void MicPipeline::stop() {
    engines_.cancel();
    // The exchange empties the member before the call, so a second stop() finds null and skips it.
    if (auto capture = std::exchange(capture_, nullptr)) {
        capture->stop();
    }
    if (auto engine = std::exchange(engine_, nullptr)) {
        engine->stop();
    }
}

}  // namespace orvane
