#pragma once
// FFmpeg's codecs (libavcodec and libavformat, with the dozens of libraries they bring) back only
// the audio-file reader and the M4A writer, which a capture never uses. Both live in a module of
// their own, loaded on first use; resampling (libswresample) stays in the platform library.
// Internal to platform/audio. Any thread.

#include <filesystem>
#include <memory>

#include "platform/audio/AudioFile.h"

namespace orvane::audio::detail {

// The module's entry points.
struct AudioCodecs {
    Result<std::unique_ptr<AudioFile>> (*openReader)(const std::filesystem::path& path);
    Result<std::unique_ptr<AudioFile>> (*openM4aWriter)(const std::filesystem::path& path,
                                                        const AudioFormat& processingFormat,
                                                        unsigned permissions);
};

// Found where a linked library would be (system::openLinkedLibrary): the build tree's module
// folder, or lib/orvane once installed.
inline constexpr const char* kAudioCodecsModule = "orvane-audio-codecs.so";
inline constexpr const char* kAudioCodecsEntry = "orvane_audio_codecs";

// The module, loaded once and never unloaded; null when it cannot be loaded (the reason went to
// standard error).
const AudioCodecs* audioCodecs();

}  // namespace orvane::audio::detail
