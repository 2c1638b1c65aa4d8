/*
 * Converts a stream of buffers through one converter, made for the first buffer and replaced when
 * a buffer's format differs. convert() and finish() differ only in the input block they hand to
 * pull(), which runs the converter until it reports something other than haveData. Calls must come
 * in stream order, since the converter carries state from one buffer to the next.
 */
#include "platform/speech/Pcm16kStream.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/audio/Int16Samples.h"
#include "platform/speech/PocketSphinxDecoder.h"

namespace orvane::speech {
namespace {

const audio::AudioFormat& decoderFormat() {
    static const audio::AudioFormat format =
        audio::AudioFormat::make(PocketSphinxDecoder::kSampleRate, 1, false).value();
    return format;
}

// Scaled as the audio files are, so a 16-bit 16 kHz file reaches the decoder sample for sample.
void appendAsInt16(const audio::PcmBuffer& mono, std::vector<std::int16_t>& out) {
    const float* samples = mono.plane(0);
    std::transform(samples, samples + mono.frameLength(), std::back_inserter(out),
                   audio::int16FromFloat);
}

}  // namespace

Result<std::vector<std::int16_t>> Pcm16kStream::convert(
    std::shared_ptr<const audio::PcmBuffer> buffer) {
    if (!converter_ || !(buffer->format() == converter_->inputFormat())) {
        auto made = audio::AudioConverter::create(buffer->format(), decoderFormat());
        if (!made) {
            return made.error();
        }
        converter_ = std::move(made).value();
    }
    // The block hands over the buffer once and then answers noDataNow, which ends pull() but
    // leaves the stream open; endOfStream is kept for finish(). The frame estimate only sizes the
    // output block: 3,200 frames at 32 kHz give 1,600, so a capacity of 1,856.
    return pull(
        [given = false,
         buffer](audio::InputStatus& status) mutable -> std::shared_ptr<const audio::PcmBuffer> {
            if (given) {
                status = audio::InputStatus::noDataNow;
                return nullptr;
            }
            given = true;
            status = audio::InputStatus::haveData;
            // The max keeps a sample rate of zero from dividing by zero.
            return buffer;
        },
        buffer->frameLength() * (16000.0 / std::max(buffer->format().sampleRate, 1.0)));
}

Result<std::vector<std::int16_t>> Pcm16kStream::finish() {
    if (!converter_) {
        return std::vector<std::int16_t>{};
    }
    auto tail = pull(
        [](audio::InputStatus& status) -> std::shared_ptr<const audio::PcmBuffer> {
            status = audio::InputStatus::endOfStream;
            return nullptr;
        },
        0);
    // Dropped after the flush, so a later convert() starts a new stream and a second finish()
    // returns no samples.
    converter_.reset();
    return tail;
}

Result<std::vector<std::int16_t>> Pcm16kStream::pull(const audio::InputBlock& input,
                                                     double expectedFrames) {
    // A block, not the whole output: a header's rate of 1 Hz makes each input frame 16,000.
    const auto capacity =
        static_cast<std::uint32_t>(std::min(std::ceil(expectedFrames), 65536.0)) + 256;
    auto output = audio::PcmBuffer::create(decoderFormat(), capacity);
    if (!output) {
        return Error{errorcode::kErrorDomain, errorcode::kAudioUnreadable,
                     "Out of memory converting audio for the speech recognizer."};
    }
    std::vector<std::int16_t> samples;
    for (;;) {
        auto status = converter_->convert(*output, input);
        if (!status) {
            return status.error();
        }
        // Appended before the status is tested, because the last pass can also carry samples. The
        // same output block is used for each pass.
        appendAsInt16(*output, samples);
        if (status.value() != audio::ConvertStatus::haveData) {
            return samples;
        }
    }
}

}  // namespace orvane::speech
