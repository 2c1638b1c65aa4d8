#include "core/speech/AudioResampler16k.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

#include "core/speech/SherpaASRError.h"
#include "platform/audio/AudioConverter.h"
#include "platform/audio/AudioFile.h"

namespace orvane {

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

std::uint32_t AudioResampler16k::outputCapacity(double sampleRate, std::uint32_t frames) {
    return static_cast<std::uint32_t>(std::ceil(16000.0 / std::max(sampleRate, 1.0) * frames)) + 64;
}

Result<std::uint32_t> AudioResampler16k::fileBufferCapacity(std::int64_t length) {
    if (length < 0 || length > std::numeric_limits<std::uint32_t>::max()) {
        return sherpaasrerror::audioReadFailed("Audio file too long to read at once (" +
                                               std::to_string(length) + " frames)");
    }
    return static_cast<std::uint32_t>(length);
}

Result<std::vector<float>> AudioResampler16k::convertBufferToMono16k(
    const std::shared_ptr<const audio::PcmBuffer>& buffer) {
    const std::uint32_t frames = buffer->frameLength();
    if (frames == 0) {
        return std::vector<float>{};
    }
    const audio::AudioFormat& format = buffer->format();
    if (std::abs(format.sampleRate - 16000.0) < 0.5 && format.channelCount == 1 &&
        format.commonFormat == audio::CommonFormat::float32 && buffer->planeCount() > 0) {
        return std::vector<float>(buffer->plane(0), buffer->plane(0) + frames);
    }

    auto converter = audio::AudioConverter::create(format, targetFormat());
    if (!converter) {
        return sherpaasrerror::audioReadFailed("Unable to create 16 kHz converter from " +
                                               format.description());
    }
    auto output =
        audio::PcmBuffer::create(targetFormat(), outputCapacity(format.sampleRate, frames));
    if (!output) {
        return sherpaasrerror::audioReadFailed("Output 16 kHz buffer allocation failed");
    }
    bool given = false;
    auto converted = converter.value()->convert(
        *output, [&](audio::InputStatus& status) -> std::shared_ptr<const audio::PcmBuffer> {
            if (given) {
                status = audio::InputStatus::endOfStream;
                return nullptr;
            }
            given = true;
            status = audio::InputStatus::haveData;
            return buffer;
        });
    if (!converted) {
        return converted.error();
    }
    if (output->frameLength() == 0 || output->planeCount() == 0) {
        return std::vector<float>{};
    }
    return std::vector<float>(output->plane(0), output->plane(0) + output->frameLength());
}

Result<std::vector<float>> AudioResampler16k::loadMono16kFloatSamples(
    const std::filesystem::path& url) {
    auto file = audio::AudioFile::openForReading(url);
    if (!file) {
        return file.error();
    }
    // The file's length is only the container's figure for compressed files (an MP3 whose bit
    // rate drops part-way says far less than it holds), so the file is read to its end.
    const audio::AudioFormat format = file.value()->processingFormat();
    constexpr std::uint32_t kChunkFrames = 65536;
    auto chunk = audio::PcmBuffer::create(format, kChunkFrames);
    if (!chunk) {
        return sherpaasrerror::audioReadFailed("Buffer allocation failed");
    }
    std::vector<std::vector<float>> planes(chunk->planeCount());
    const std::size_t step = format.interleaved ? format.channelCount : 1;
    std::int64_t frames = 0;
    try {
        for (;;) {
            if (auto read = file.value()->read(*chunk); !read) {
                return read.error();
            }
            if (chunk->frameLength() == 0) {
                break;
            }
            frames += chunk->frameLength();
            if (auto fits = fileBufferCapacity(frames); !fits) {
                return fits.error();
            }
            for (std::uint32_t i = 0; i < chunk->planeCount(); ++i) {
                planes[i].insert(planes[i].end(), chunk->plane(i),
                                 chunk->plane(i) + chunk->frameLength() * step);
            }
        }
    } catch (const std::bad_alloc&) {
        return sherpaasrerror::audioReadFailed("Buffer allocation failed");
    }
    if (frames == 0) {
        return std::vector<float>{};
    }
    std::vector<float*> pointers;
    for (auto& plane : planes) {
        pointers.push_back(plane.data());
    }
    auto whole = audio::PcmBuffer::wrap(format, pointers, static_cast<std::uint32_t>(frames));
    if (!whole) {
        return sherpaasrerror::audioReadFailed("Buffer allocation failed");
    }
    return convertBufferToMono16k(whole);
}

}  // namespace orvane
