#pragma once
// The format of PCM audio passed between capture, recognition, recording and files: sample
// rate, channel count, sample type (always 32-bit float) and layout. A plain value, safe to copy
// and share between threads.
//
//   auto mono48k = audio::AudioFormat::make(48000, 1, false).value();
//   if (buffer->format() == mono48k) { ... }

#include <cstdint>
#include <string>

#include "platform/base/Result.h"

namespace orvane::audio {

// The only sample type the program asks for.
enum class CommonFormat { float32 };

struct AudioFormat {
    double sampleRate = 0;
    std::uint32_t channelCount = 0;
    CommonFormat commonFormat = CommonFormat::float32;
    // One plane with the channels interleaved, instead of one plane per channel.
    bool interleaved = false;

    // Fails when the rate is not positive or there is no channel.
    static Result<AudioFormat> make(double sampleRate, std::uint32_t channelCount,
                                    bool interleaved);

    // For example "2 ch, 44100 Hz, Float32, interleaved".
    std::string description() const;

    bool operator==(const AudioFormat&) const = default;
};

}  // namespace orvane::audio
