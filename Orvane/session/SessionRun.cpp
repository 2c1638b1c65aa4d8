/*
 * Resets the per-run counters when a run begins and turns them into the coarse buckets of its
 * closing event when it ends. The segment figure is a difference between two transcript sizes, so
 * it relies on begin() having noted the first.
 */
#include "Orvane/session/SessionRun.h"

#include <chrono>

namespace orvane {
namespace {

// A segment difference below zero (the transcript was cleared during the run) counts as none.
std::string runSegmentsBucket(std::int64_t count) {
    // A run begun with 12 lines and ended with 3 after a clear gives -9, reported as "0".
    if (count <= 0) {
        return "0";
    }
    return sessionSegmentsBucket(count);
}

}  // namespace

void SessionRun::begin(dispatch::TimePoint at, std::int64_t segmentCount, bool earbudOn,
                       bool myMicOn) {
    startedAt = at;
    emittedFirstSubtitle = false;
    emittedFirstTranslation = false;
    errorCount = 0;
    startSegmentCount = segmentCount;
    usedEarbud = earbudOn;
    usedMyMic = myMicOn;
}

// The start is passed in and startedAt is not read, so the result does not depend on whether it is
// still set.
TelemetryProps SessionRun::endProperties(dispatch::TimePoint runStart, dispatch::TimePoint now,
                                         std::int64_t segmentCount) const {
    const double seconds = std::chrono::duration<double>(now - runStart).count();
    return {{"duration_bucket", TelemetryValue::string(durationBucket(seconds))},
            {"segments_bucket",
             TelemetryValue::string(runSegmentsBucket(segmentCount - startSegmentCount))},
            {"earbud_used", TelemetryValue::boolean(usedEarbud)},
            {"mymic_used", TelemetryValue::boolean(usedMyMic)},
            {"error_count_bucket", TelemetryValue::string(errorCountBucket(errorCount))}};
}

}  // namespace orvane
