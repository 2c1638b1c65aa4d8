/*
 * Checks a rate and channel count before making a float32 format of them, and words formats for
 * error messages.
 */
#include "platform/audio/AudioFormat.h"

#include <cmath>
#include <sstream>

#include "platform/audio/AudioError.h"

namespace orvane::audio {

Result<AudioFormat> AudioFormat::make(double sampleRate, std::uint32_t channelCount,
                                      bool interleaved) {
    // Written as a negated comparison so that NaN fails too; isfinite then rejects infinity.
    if (!(sampleRate > 0) || !std::isfinite(sampleRate) || channelCount == 0) {
        return audioError(AudioErrorCode::invalidFormat,
                          "Invalid audio format: " + std::to_string(channelCount) + " ch, " +
                              std::to_string(sampleRate) + " Hz");
    }
    return AudioFormat{sampleRate, channelCount, CommonFormat::float32, interleaved};
}

// Stereo at 44100 Hz reads "2 ch, 44100 Hz, Float32, interleaved".
std::string AudioFormat::description() const {
    std::ostringstream text;
    text << channelCount << " ch, " << sampleRate << " Hz, Float32, "
         << (interleaved ? "interleaved" : "deinterleaved");
    return text.str();
}

}  // namespace orvane::audio
