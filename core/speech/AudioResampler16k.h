#pragma once
// Turns an audio buffer or a whole audio file into the one form the model-pack recognizer and
// its voice detector take: 16 kHz mono 32-bit float samples in a plain array, resampled at sox's
// default ("high") quality. Stateless; any thread. Each buffer conversion makes its own
// converter, so this is for whole clips; a live stream keeps one from makeConverter(). A file is
// read and converted block by block; only its 16 kHz copy is held whole.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/AudioConverter.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/base/Result.h"

namespace orvane {

class AudioResampler16k {
  public:
    AudioResampler16k() = delete;

    // 32-bit float, 16,000 Hz, one channel, non-interleaved.
    static const audio::AudioFormat& targetFormat();

    // A converter from `input` to targetFormat() at this resampler's quality. It holds back about
    // 30 ms of a live stream, delivered with the following buffers or at the end of the stream.
    static Result<std::unique_ptr<audio::AudioConverter>> makeConverter(
        const audio::AudioFormat& input);

    // The buffer's first frameLength frames at 16 kHz mono (several channels are averaged). A
    // 16 kHz mono buffer is copied as it is. Failures: SherpaASRError's audioReadFailed, or the
    // converter's own error.
    static Result<std::vector<float>> convertBufferToMono16k(
        const std::shared_ptr<const audio::PcmBuffer>& buffer);

    // Every frame of the file at 16 kHz mono, the same samples as converting the whole file in
    // one buffer, read to its end whatever length the container gives (an MP3 whose bit rate
    // drops part-way says far less than it holds; one whose header claims years holds what it
    // holds). A file that cannot be opened or read fails with the audio layer's error; one whose
    // 16 kHz samples outgrow a single buffer's frame count with audioReadFailed.
    static Result<std::vector<float>> loadMono16kFloatSamples(const std::filesystem::path& url);

    // The output capacity for `frames` at `sampleRate`: ceil(16000 / max(rate, 1) * frames) + 64.
    static std::uint32_t outputCapacity(double sampleRate, std::uint32_t frames);
    // The buffer capacity for a file of `length` frames; fails when one buffer cannot hold it.
    static Result<std::uint32_t> fileBufferCapacity(std::int64_t length);
};

}  // namespace orvane
