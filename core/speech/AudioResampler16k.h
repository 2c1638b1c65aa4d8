#pragma once
// Turns an audio buffer or a whole audio file into the one form the model-pack recognizer and
// its voice detector take: 16 kHz mono 32-bit float samples in a plain array. Stateless; any
// thread. Each buffer conversion makes its own converter, so this is for whole clips, not for a
// live stream. A file is held in memory whole, then its 16 kHz copy.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/base/Result.h"

namespace orvane {

class AudioResampler16k {
  public:
    AudioResampler16k() = delete;

    // 32-bit float, 16,000 Hz, one channel, non-interleaved.
    static const audio::AudioFormat& targetFormat();

    // The buffer's first frameLength frames at 16 kHz mono (several channels are averaged). A
    // 16 kHz mono buffer is copied as it is. Failures: SherpaASRError's audioReadFailed, or the
    // converter's own error.
    static Result<std::vector<float>> convertBufferToMono16k(
        const std::shared_ptr<const audio::PcmBuffer>& buffer);

    // Every frame of the file at 16 kHz mono, read to its end whatever length the container
    // gives. A file that cannot be opened or read fails with the audio layer's error; one too
    // long for a single buffer with audioReadFailed.
    static Result<std::vector<float>> loadMono16kFloatSamples(const std::filesystem::path& url);

    // The output capacity for `frames` at `sampleRate`: ceil(16000 / max(rate, 1) * frames) + 64.
    static std::uint32_t outputCapacity(double sampleRate, std::uint32_t frames);
    // The buffer capacity for a file of `length` frames; fails when one buffer cannot hold it.
    static Result<std::uint32_t> fileBufferCapacity(std::int64_t length);
};

}  // namespace orvane
