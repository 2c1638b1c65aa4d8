#include "platform/audio/AudioFile.h"

#include <string>

#include "platform/audio/AudioCodecs.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFileBackends.h"

namespace orvane::audio {

namespace {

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
