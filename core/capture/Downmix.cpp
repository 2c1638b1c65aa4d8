#include "core/capture/Downmix.h"

#include <algorithm>

namespace orvane {

namespace {

// The tap's own layout, called once per cycle: a loop the compiler can vectorise. The sum starts
// from +0 as in the general loop, so two negative zeros still give +0.
bool downmixInterleavedStereo(const float* samples, std::size_t frames, float* mono) {
    bool sound = false;
    for (std::size_t i = 0; i < frames; ++i) {
        const float sum = (0.0f + samples[2 * i]) + samples[2 * i + 1];
        sound |= sum != 0.0f;
        mono[i] = sum / 2.0f;
    }
    return sound;
}

}  // namespace

bool downmixToMono(const float* const* planes, unsigned channels, bool interleaved,
                   std::size_t frames, float* mono) {
    if (interleaved && channels == 2) {
        return downmixInterleavedStereo(planes[0], frames, mono);
    }
    const float divisor = static_cast<float>(std::max(channels, 1u));
    bool sound = false;
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (unsigned c = 0; c < channels; ++c) {
            sum += interleaved ? planes[0][i * channels + c] : planes[c][i];
        }
        sound = sound || sum != 0.0f;
        mono[i] = sum / divisor;
    }
    return sound;
}

}  // namespace orvane
