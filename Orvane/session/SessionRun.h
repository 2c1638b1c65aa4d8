#pragma once
// SessionRun: what the current capture run has seen, for its usage events: when it began,
// whether its first subtitle and first translation were reported, its failed meeting
// translations, the features it used and the transcript's size when it began. Main queue only.

#include <cstdint>
#include <optional>

#include "core/telemetry/TelemetryEvent.h"
#include "platform/dispatch/Clock.h"

namespace orvane {

struct SessionRun {
    // None while no run is active.
    std::optional<dispatch::TimePoint> startedAt;
    bool emittedFirstSubtitle = false;
    bool emittedFirstTranslation = false;
    bool usedEarbud = false;
    bool usedMyMic = false;
    std::int64_t errorCount = 0;
    std::int64_t startSegmentCount = 0;

    // A run began at `at` with `segmentCount` lines stored and the given features on.
    void begin(dispatch::TimePoint at, std::int64_t segmentCount, bool earbudOn, bool myMicOn);
    // The properties of "session_end" for a run that began at `runStart` and ends at `now`
    // with `segmentCount` lines stored.
    TelemetryProps endProperties(dispatch::TimePoint runStart, dispatch::TimePoint now,
                                 std::int64_t segmentCount) const;
};

}  // namespace orvane
