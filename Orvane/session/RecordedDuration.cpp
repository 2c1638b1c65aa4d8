/*
 * Turns a length in seconds into clock text by whole-number division, after bounding the input so
 * that it fits an integer.
 */
#include "Orvane/session/RecordedDuration.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace orvane {

// Infinity also counts as nothing recorded; the cap on huge finite values keeps the cast within 64
// bits.
std::string formatRecordedDuration(double seconds) {
    // A NaN or negative length shows as nothing recorded.
    const std::int64_t s = std::isfinite(seconds) && seconds > 0
                               ? static_cast<std::int64_t>(std::min(seconds, 1e15))
                               : 0;
    // For 3723.9, s is 3723: minutes is 123 / 60 = 2 and rest is 3, giving "1:02:03".
    const std::int64_t minutes = (s % 3600) / 60, rest = s % 60;
    char text[48];
    if (s < 3600) {
        std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(minutes),
                      static_cast<long long>(rest));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(minutes), static_cast<long long>(rest));
    }
    return text;
}

}  // namespace orvane
