#pragma once
// Spoken test clips made at test time with espeak-ng (and sox for the rate, channels and
// trailing silence), and a helper that feeds a clip to a consumer in capture-sized buffers.
// Test thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace orvane::audio {
class PcmBuffer;
}

namespace orvane::testing {

// A sentence the en-US PocketSphinx model recognises well when espeak-ng speaks it.
inline constexpr const char* kSpokenSentence = "Hello world. This is a test.";

// Writes `text` spoken by espeak-ng's en-US voice, followed by `silenceSeconds` of silence, as
// a 16-bit WAV at `sampleRate` with `channels`. Empty text gives silence only. Returns the path,
// or an empty path when a tool failed.
std::filesystem::path makeSpokenClip(const std::filesystem::path& path, const std::string& text,
                                     double silenceSeconds, int sampleRate, int channels);

// Reads the clip and calls `consume` with buffers of `framesPerBuffer` frames in the file's
// processing format. Returns false when the file cannot be read.
bool feedClip(const std::filesystem::path& path, std::uint32_t framesPerBuffer,
              const std::function<void(std::shared_ptr<audio::PcmBuffer>)>& consume);

}  // namespace orvane::testing
