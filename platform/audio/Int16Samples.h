#pragma once
// The one mapping between float samples and 16-bit ones: float = int16 / 32768 when reading, and
// back by × 32768 with saturation when writing, so a 16-bit sample read and written again is the
// same sample. Any thread.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orvane::audio {

// Full scale (1.0) saturates to 32767; NaN gives silence.
inline std::int16_t int16FromFloat(float sample) {
    if (std::isnan(sample)) {
        return 0;
    }
    return static_cast<std::int16_t>(
        std::lrintf(std::clamp(sample * 32768.0f, -32768.0f, 32767.0f)));
}

}  // namespace orvane::audio
