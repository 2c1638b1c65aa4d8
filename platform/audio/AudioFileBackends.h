#pragma once
// The readers and writers behind AudioFile. Internal to platform/audio; same thread rules as
// AudioFile.

#include "platform/audio/AudioFile.h"

namespace orvane::audio::detail {

Result<std::unique_ptr<AudioFile>> openFfmpegReader(const std::filesystem::path& path);
Result<std::unique_ptr<AudioFile>> openWavWriter(const std::filesystem::path& path,
                                                 const AudioFormat& processingFormat,
                                                 unsigned permissions);
// The same writer with a smaller size limit than the RIFF format's, so tests can reach it.
Result<std::unique_ptr<AudioFile>> openWavWriterForTesting(const std::filesystem::path& path,
                                                           const AudioFormat& processingFormat,
                                                           std::uint64_t maxDataBytes);
Result<std::unique_ptr<AudioFile>> openM4aWriter(const std::filesystem::path& path,
                                                 const AudioFormat& processingFormat,
                                                 unsigned permissions);

// Errors shared by the writers.
Error notReadable();
Error notWritable();
Error bufferFormatMismatch(const AudioFormat& expected);

}  // namespace orvane::audio::detail
