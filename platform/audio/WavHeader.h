#pragma once
// The 44-byte header of a 16-bit PCM WAV file as AudioFile writes it: RIFF, a 16-byte "fmt "
// chunk, then "data" with the sample bytes right after. Pure; any thread.

#include <array>
#include <cstdint>
#include <limits>

namespace orvane::audio {

inline constexpr std::uint32_t kPcm16WavHeaderBytes = 44;
// The RIFF size field counts everything after its own 8 bytes.
inline constexpr std::uint64_t kPcm16WavMaxDataBytes =
    std::numeric_limits<std::uint32_t>::max() - (kPcm16WavHeaderBytes - 8);

// Precondition: dataBytes <= kPcm16WavMaxDataBytes.
std::array<std::uint8_t, kPcm16WavHeaderBytes> pcm16WavHeader(std::uint32_t sampleRate,
                                                              std::uint32_t channelCount,
                                                              std::uint64_t dataBytes);

}  // namespace orvane::audio
