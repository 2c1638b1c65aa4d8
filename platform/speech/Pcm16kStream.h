#pragma once
// Turns audio buffers of any format into the 16 kHz mono 16-bit samples the decoder takes,
// keeping the converter (and its resampling state) across buffers of one stream. Used by one
// thread at a time: a recognition task's decoding thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioConverter.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/base/Result.h"
#include "platform/speech/SpeechRecognizer.h"

namespace orvane::speech {

class Pcm16kStream {
  public:
    // Converts one buffer; the resampler may hold back a few samples until the next one.
    Result<std::vector<std::int16_t>> convert(std::shared_ptr<const audio::PcmBuffer> buffer);
    // Flushes what the resampler still holds at the end of the stream.
    Result<std::vector<std::int16_t>> finish();

  private:
    Result<std::vector<std::int16_t>> pull(const audio::InputBlock& input, double expectedFrames);

    std::unique_ptr<audio::AudioConverter> converter_;
};

}  // namespace orvane::speech
