/*
 * Picks the reader or writer behind AudioFile. Reading and M4A writing go through the codecs
 * module's table and fail with an error when it did not load; WAV writing calls its writer
 * directly and so works without the module. The block size rule and the error texts shared by the
 * backends are here too.
 */
#include "platform/audio/AudioFile.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioCodecs.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFileBackends.h"

namespace orvane::audio {

namespace {

// The caller passes the code, so a missing module shows up as a read or a write failure.
Error codecsMissing(AudioErrorCode code) {
    return audioError(code, "The audio codecs (" + std::string(detail::kAudioCodecsModule) +
                                ") could not be loaded.");
}

}  // namespace

Result<std::unique_ptr<AudioFile>> AudioFile::openForReading(const std::filesystem::path& path) {
    const detail::AudioCodecs* codecs = detail::audioCodecs();
    if (!codecs) {
        return codecsMissing(AudioErrorCode::fileReadFailed);
    }
    return codecs->openReader(path);
}

Result<std::unique_ptr<AudioFile>> AudioFile::openForWriting(const std::filesystem::path& path,
                                                             const AudioFileSettings& settings,
                                                             bool interleaved) {
    // Checked before a writer is called, so bad settings cannot truncate an existing file.
    auto format = AudioFormat::make(settings.sampleRate, settings.channelCount, interleaved);
    if (!format) {
        return format.error();
    }
    switch (settings.fileType) {
        case AudioFileType::wavPcm16:
            return detail::openWavWriter(path, format.value(), settings.permissions);
        case AudioFileType::m4aAac:
            if (const detail::AudioCodecs* codecs = detail::audioCodecs()) {
                return codecs->openM4aWriter(path, format.value(), settings.permissions);
            }
            return codecsMissing(AudioErrorCode::fileWriteFailed);
    }
    return audioError(AudioErrorCode::invalidFormat, "Unknown audio file type.");
}

std::uint32_t AudioFile::blockFrames(const AudioFormat& format, std::uint32_t preferred,
                                     double convertedRate) {
    // With 65536 preferred, one or two channels give 65536 frames and eight give 16384. The 1024
    // floor applies before the upsampling division.
    const std::uint64_t stereoSamples = std::uint64_t{preferred} * 2;
    const std::uint64_t fitting = std::max<std::uint64_t>(
        stereoSamples / std::max<std::uint32_t>(format.channelCount, 2), 1024);
    // Reading 8000 Hz for 48000 Hz divides the block by 6, so 65536 becomes 10922. Downsampling
    // and the default rate of 0 leave it unchanged.
    const double upsampling = std::max(convertedRate / format.sampleRate, 1.0);
    return static_cast<std::uint32_t>(std::max(1.0, static_cast<double>(fitting) / upsampling));
}

namespace detail {

Error notReadable() {
    return audioError(AudioErrorCode::fileReadFailed, "The audio file is open for writing.");
}

Error notWritable() {
    return audioError(AudioErrorCode::fileWriteFailed, "The audio file is not open for writing.");
}

Error bufferFormatMismatch(const AudioFormat& expected) {
    return audioError(AudioErrorCode::formatMismatch,
                      "The buffer's format must be " + expected.description() + ".");
}

}  // namespace detail
}  // namespace orvane::audio
