/*
 * Brings PCM buffers and whole files to 16 kHz mono float samples. Audio that
 * isAlreadyTargetForm() accepts is copied straight through; the rest goes through a converter from
 * makeConverter(). A buffer is converted in one call that also ends the stream. A file passes
 * block by block through a single converter, which is told of the end only after a read that
 * yields no frames, so that what it held back still comes out. Calls share nothing but the
 * constant target format.
 */
#include "core/speech/AudioResampler16k.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/speech/SherpaASRError.h"
#include "platform/audio/AudioFile.h"

namespace orvane {

namespace {

// Frames read from a file at a time: large enough that per-read costs vanish, small enough to
// stay in the cache.
constexpr std::uint32_t kReadBlockFrames = 65536;

// The rate is a double, so 16000.4 still counts as 16 kHz. planeCount() belongs to the test
// because callers go on to read plane(0).
bool isAlreadyTargetForm(const audio::PcmBuffer& buffer) {
    const audio::AudioFormat& format = buffer.format();
    return std::abs(format.sampleRate - 16000.0) < 0.5 && format.channelCount == 1 &&
           format.commonFormat == audio::CommonFormat::float32 && buffer.planeCount() > 0;
}

void appendFrames(const audio::PcmBuffer& buffer, std::vector<float>& samples) {
    if (buffer.frameLength() > 0 && buffer.planeCount() > 0) {
        samples.insert(samples.end(), buffer.plane(0), buffer.plane(0) + buffer.frameLength());
    }
}

// Names the input format in place of the converter's own error, which is not passed on.
Error converterUnavailable(const audio::AudioFormat& format) {
    return sherpaasrerror::audioReadFailed("Unable to create 16 kHz converter from " +
                                           format.description());
}

// Hands `block` to the converter (or, when it is null, the end of the stream) and appends
// everything the converter gives back for it.
Status convertBlock(audio::AudioConverter& converter,
                    const std::shared_ptr<const audio::PcmBuffer>& block, audio::PcmBuffer& output,
                    std::vector<float>& samples) {
    // After a real block the converter hears noDataNow, which leaves the stream open for the next
    // block; only the null block ends it.
    const audio::InputBlock input = audio::giveOnce(
        block, block ? audio::InputStatus::noDataNow : audio::InputStatus::endOfStream);
    for (;;) {
        auto converted = converter.convert(output, input);
        if (!converted) {
            return converted.error();
        }
        // The same output buffer is filled again on the next round, so its frames must be copied
        // out first. haveData means another round is needed; any other status ends this block.
        appendFrames(output, samples);
        if (converted.value() != audio::ConvertStatus::haveData) {
            return success();
        }
    }
}

// The samples to reserve for a file: its length at 16 kHz, though no more than one per byte of
// the file. The length is the container's claim (an MP3's header may state years in a few
// bytes); one sample per byte holds any PCM file and compressed ones grow the array as read.
std::size_t reservationFor(const std::filesystem::path& url, const audio::AudioFile& file,
                           bool passThrough) {
    // With the error_code overload a failed size query does not throw. It leads to a reservation
    // of 0, and the array then simply grows as it is filled.
    std::error_code unknown;
    const std::uintmax_t bytes = std::filesystem::file_size(url, unknown);
    const double frames = static_cast<double>(std::max<std::int64_t>(file.length(), 0));
    // A 32 kHz file claiming 1,000,000 frames gives 500,000 + 64 samples; if the file has only
    // 40,000 bytes, 40,000 are reserved.
    const double claimed =
        passThrough
            ? frames
            : std::ceil(16000.0 / std::max(file.processingFormat().sampleRate, 1.0) * frames) + 64;
    return unknown ? 0 : static_cast<std::size_t>(std::min(claimed, static_cast<double>(bytes)));
}

}  // namespace

// Built once, on first use, and kept for the life of the program, so the returned reference may be
// held.
const audio::AudioFormat& AudioResampler16k::targetFormat() {
    static const audio::AudioFormat format = [] {
        auto made = audio::AudioFormat::make(16000, 1, false);
        if (!made) {
            std::abort();  // a constant format: failing here is a programming error
        }
        return made.value();
    }();
    return format;
}

Result<std::unique_ptr<audio::AudioConverter>> AudioResampler16k::makeConverter(
    const audio::AudioFormat& input) {
    return audio::AudioConverter::create(input, targetFormat(), audio::ResampleQuality::high);
}

// For example, 65,536 frames at 32 kHz give 32,768 + 64 = 32,832. The max() keeps a zero or
// negative rate from dividing by zero or turning the result negative.
std::uint32_t AudioResampler16k::outputCapacity(double sampleRate, std::uint32_t frames) {
    return static_cast<std::uint32_t>(std::ceil(16000.0 / std::max(sampleRate, 1.0) * frames)) + 64;
}

// The largest length accepted is 4,294,967,295 frames, about 74 hours at 16 kHz.
// loadMono16kFloatSamples() applies the same limit to the samples it has gathered.
Result<std::uint32_t> AudioResampler16k::fileBufferCapacity(std::int64_t length) {
    if (length < 0 || length > std::numeric_limits<std::uint32_t>::max()) {
        return sherpaasrerror::audioReadFailed("Audio file too long to read at once (" +
                                               std::to_string(length) + " frames)");
    }
    return static_cast<std::uint32_t>(length);
}

// `buffer` must not be null, as it is read at once. An empty buffer gives an empty array without a
// converter being made.
Result<std::vector<float>> AudioResampler16k::convertBufferToMono16k(
    const std::shared_ptr<const audio::PcmBuffer>& buffer) {
    const std::uint32_t frames = buffer->frameLength();
    if (frames == 0) {
        return std::vector<float>{};
    }
    if (isAlreadyTargetForm(*buffer)) {
        return std::vector<float>(buffer->plane(0), buffer->plane(0) + frames);
    }

    const audio::AudioFormat& format = buffer->format();
    auto converter = makeConverter(format);
    if (!converter) {
        return converterUnavailable(format);
    }
    auto output =
        audio::PcmBuffer::create(targetFormat(), outputCapacity(format.sampleRate, frames));
    if (!output) {
        return sherpaasrerror::audioReadFailed("Output 16 kHz buffer allocation failed");
    }
    // endOfStream makes the converter release its held-back tail within this one call; with
    // noDataNow the end of the clip would be missing.
    auto converted = converter.value()->convert(
        *output, audio::giveOnce(buffer, audio::InputStatus::endOfStream));
    if (!converted) {
        return converted.error();
    }
    std::vector<float> samples;
    appendFrames(*output, samples);
    return samples;
}

Result<std::vector<float>> AudioResampler16k::loadMono16kFloatSamples(
    const std::filesystem::path& url) {
    auto file = audio::AudioFile::openForReading(url);
    if (!file) {
        return file.error();
    }
    const audio::AudioFormat& format = file.value()->processingFormat();
    // The output buffer below must be sized from this count, not from kReadBlockFrames, since this
    // is what a read can fill.
    const std::uint32_t blockFrames =
        audio::AudioFile::blockFrames(format, kReadBlockFrames, targetFormat().sampleRate);
    auto block = audio::PcmBuffer::create(format, blockFrames);
    if (!block) {
        return sherpaasrerror::audioReadFailed("Buffer allocation failed");
    }
    // Tested on the still empty block, because only its format and planes matter. When true,
    // `converter` and `output` stay null and the loop must not touch them.
    const bool passThrough = isAlreadyTargetForm(*block);
    std::unique_ptr<audio::AudioConverter> converter;
    std::shared_ptr<audio::PcmBuffer> output;
    if (!passThrough) {
        auto made = makeConverter(format);
        if (!made) {
            return converterUnavailable(format);
        }
        converter = std::move(made).value();
        output = audio::PcmBuffer::create(targetFormat(),
                                          outputCapacity(format.sampleRate, blockFrames));
        if (!output) {
            return sherpaasrerror::audioReadFailed("Output 16 kHz buffer allocation failed");
        }
    }

    std::vector<float> samples;
    samples.reserve(reservationFor(url, *file.value(), passThrough));
    for (;;) {
        // Clears the previous block's length, so that a length of 0 after the read can only mean
        // the end of the file.
        block->setFrameLength(0);
        if (Status read = file.value()->read(*block); !read) {
            return read.error();
        }
        // The empty block still goes through the step below: the null it turns into is what
        // flushes the converter. Returning here would lose the last samples.
        const bool ended = block->frameLength() == 0;
        if (passThrough) {
            appendFrames(*block, samples);
        } else if (Status converted =
                       convertBlock(*converter, ended ? nullptr : block, *output, samples);
                   !converted) {
            return converted.error();
        }
        // Checked after each block, so a file that runs past the limit stops there instead of
        // being read to its end.
        if (auto fits = fileBufferCapacity(static_cast<std::int64_t>(samples.size())); !fits) {
            return fits.error();
        }
        if (ended) {
            return samples;
        }
    }
}

}  // namespace orvane
