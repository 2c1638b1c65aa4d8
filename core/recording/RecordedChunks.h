#pragma once
// Reading and joining the recorder's chunk files (16-bit 48 kHz mono WAV, as the recorder writes
// them). Any thread; the chunks must be sealed (no longer written).

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/audio/PcmBuffer.h"
#include "platform/base/Result.h"

namespace orvane {

// Hands every chunk's samples, in order, to `write` in blocks of up to `blockFrames` frames of
// 48 kHz mono float. A chunk that cannot be read fails with its file error; so does `write`.
Status readRecordedChunks(const std::vector<std::filesystem::path>& chunks,
                          std::uint32_t blockFrames,
                          const std::function<Status(const audio::PcmBuffer&)>& write);

// Writes `chunks` into `destination` as one such WAV: when every chunk has the recorder's own
// header, one header and then each chunk's sample bytes copied as they are; otherwise decoded and
// written again in blocks of `blockFrames`. The destination is replaced only once the new file is
// complete. Errors name the destination, never the hidden file beside it that is being built.
Status mergeRecordedChunks(const std::vector<std::filesystem::path>& chunks,
                           const std::filesystem::path& destination, std::uint32_t blockFrames);

}  // namespace orvane
