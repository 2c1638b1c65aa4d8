#include "core/capture/Downmix.h"

#include <algorithm>

namespace orvane {

bool downmixToMono(const float* const* planes, unsigned channels, bool interleaved,
                   std::size_t frames, float* mono) {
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
