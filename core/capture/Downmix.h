#pragma once
// The system tap's down-mix to one channel. Pure; safe on any thread, allocates nothing.

#include <cstddef>

namespace orvane {

// Writes the mean of the channels of each frame to `mono` and returns whether the cycle has
// sound: some frame whose channel sum is not exactly zero (so left = 0.5, right = -0.5 is
// silence). Interleaved input is one plane with the channels interleaved; otherwise there is
// one plane per channel.
bool downmixToMono(const float* const* planes, unsigned channels, bool interleaved,
                   std::size_t frames, float* mono);

}  // namespace orvane
