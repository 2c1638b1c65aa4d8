/*
 * Lays out the header field by field at fixed offsets, with numbers stored low byte first whatever
 * the machine's own byte order.
 */
#include "platform/audio/WavHeader.h"

#include <cstring>

namespace orvane::audio {

namespace {

void putLE(std::uint8_t* at, std::uint32_t value, int bytes) {
    // 48000 is 0xBB80, so its four bytes come out as 80 BB 00 00.
    for (int i = 0; i < bytes; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

std::array<std::uint8_t, kPcm16WavHeaderBytes> pcm16WavHeader(std::uint32_t sampleRate,
                                                              std::uint32_t channelCount,
                                                              std::uint64_t dataBytes) {
    std::array<std::uint8_t, kPcm16WavHeaderBytes> header{};
    // Nothing is cut off within the documented limit, which also keeps the RIFF size below from
    // wrapping.
    const auto data = static_cast<std::uint32_t>(dataBytes);
    std::memcpy(header.data(), "RIFF", 4);
    // 1000 data bytes give 1036: the 36 header bytes after this field, plus the samples.
    putLE(header.data() + 4, kPcm16WavHeaderBytes - 8 + data, 4);
    std::memcpy(header.data() + 8, "WAVEfmt ", 8);
    putLE(header.data() + 16, 16, 4);  // fmt chunk size
    putLE(header.data() + 20, 1, 2);   // PCM
    putLE(header.data() + 22, channelCount, 2);
    putLE(header.data() + 24, sampleRate, 4);
    // 48000 Hz stereo gives 192000 bytes a second and a block of 4.
    putLE(header.data() + 28, sampleRate * channelCount * 2, 4);  // byte rate
    putLE(header.data() + 32, channelCount * 2, 2);               // block align
    putLE(header.data() + 34, 16, 2);                             // bits per sample
    std::memcpy(header.data() + 36, "data", 4);
    putLE(header.data() + 40, data, 4);
    return header;
}

}  // namespace orvane::audio
