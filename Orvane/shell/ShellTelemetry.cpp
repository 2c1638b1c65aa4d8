/*
 * Reports start-up and the opening of the history window as usage events, while the Telemetry
 * object decides whether the launch events are due.
 */
#include "Orvane/shell/ShellTelemetry.h"

#include "core/telemetry/Telemetry.h"
#include "platform/system/SystemInfo.h"

namespace orvane::shell {

void recordAppLaunchTelemetry(Telemetry& telemetry, bool hasUsableTranslationConfig) {
    // The two checks are independent, so one launch may send both events, either one or neither.
    if (telemetry.consumeFirstLaunchFlag()) {
        // The key keeps its historical name; on Linux it carries the distribution's version.
        telemetry.track(TelemetryEventName::appFirstLaunch,
                        {{"macos_major", TelemetryValue::integer(system::osMajorVersion())},
                         {"arch", TelemetryValue::string(system::machineArchitecture())}});
    }
    if (telemetry.consumeDailyHeartbeatFlag()) {
        telemetry.track(TelemetryEventName::appHeartbeat,
                        {{"has_api_config", TelemetryValue::boolean(hasUsableTranslationConfig)}});
    }
}

// The exact count stays out of the event: only the label historySegmentsBucket() gives for it is
// sent.
void trackHistoryOpen(Telemetry& telemetry, const std::string& source, std::size_t segmentCount) {
    telemetry.track(
        TelemetryEventName::featureHistoryOpen,
        {{"source", TelemetryValue::string(source)},
         {"segments_bucket",
          TelemetryValue::string(historySegmentsBucket(static_cast<std::int64_t>(segmentCount)))}});
}

}  // namespace orvane::shell
