#pragma once
// The usage events the shell sends itself: the launch pair and the history window's opening.
// Main queue only.

#include <cstddef>
#include <string>

namespace orvane {
class Telemetry;
}

namespace orvane::shell {

// "app_first_launch" once per installation (with the OS major version and the machine
// architecture) and "app_heartbeat" once per UTC day (whether translation is set up).
void recordAppLaunchTelemetry(Telemetry& telemetry, bool hasUsableTranslationConfig);

// "feature_history_open" with the caller's tag and the bucket of `segmentCount`.
void trackHistoryOpen(Telemetry& telemetry, const std::string& source, std::size_t segmentCount);

}  // namespace orvane::shell
