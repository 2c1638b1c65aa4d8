#include "core/capture/MicCapture.h"

#include "platform/pulse/AudioEngine.h"

namespace orvane {

std::shared_ptr<MicCapture> MicCapture::create() {
    return std::shared_ptr<MicCapture>(new MicCapture());
}

MicCapture::~MicCapture() {
    stop();
}

Status MicCapture::start() {
    stop();
    auto engine = pulse::AudioEngine::create();
    auto format = engine->inputFormat();
    if (!format) {
        return format.error();
    }
    // onBuffer is set once before start, so the tap keeps its own copy rather than the capture:
    // the capture thread then never holds, and never ends, the capture's life.
    engine->installTap(kBufferFrames, format.value(),
                       [callback = onBuffer](const std::shared_ptr<audio::PcmBuffer>& buffer) {
                           if (callback) {
                               callback(buffer);
                           }
                       });
    if (Status prepared = engine->prepare(); !prepared) {
        return prepared;
    }
    if (Status started = engine->start(); !started) {
        return started;
    }
    engine_ = std::move(engine);
    return success();
}

void MicCapture::stop() {
    if (!engine_) {
        return;
    }
    engine_->removeTap();
    engine_->stop();
    engine_.reset();
}

}  // namespace orvane
