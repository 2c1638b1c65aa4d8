#pragma once
// The telemetry vocabulary: event names with their wire names, property values, the property
// names that are never sent, and the pure functions that turn measurements into coarse labels.
// Everything here is immutable or pure, so any thread may use it.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane {

enum class TelemetryEventName {
    webLandingView,
    webDemoInteract,
    webDownloadClick,
    appFirstLaunch,
    appHeartbeat,
    permSpeechResult,
    permAudioTapResult,
    permMicResult,
    apiConfigSaved,
    apiTestResult,
    sessionStart,
    firstSubtitleShown,
    firstTranslationShown,
    translationError,
    sessionEnd,
    ctaMissingKeyShown,
    ctaMissingKeyClicked,
    featureEarbudToggle,
    featureMymicToggle,
    featureHistoryOpen,
    featureHistorySearch,
    featureExport,
    featureHudControl,
    telemetryOptOut,
};

// Every case, in declaration order.
const std::array<TelemetryEventName, 24>& allTelemetryEventNames();
// The snake_case name the service knows the event by ("feature_mymic_toggle").
std::string_view wireName(TelemetryEventName name);
// The case with that wire name; none for an unknown name.
std::optional<TelemetryEventName> telemetryEventNameFromWire(std::string_view wire);

// One property value: text, a signed 64-bit integer or a Boolean. Built through the named
// factories, so a string literal never turns into a Boolean by accident.
class TelemetryValue {
  public:
    using Payload = std::variant<std::string, std::int64_t, bool>;

    static TelemetryValue string(std::string value) { return TelemetryValue(std::move(value)); }
    static TelemetryValue integer(std::int64_t value) { return TelemetryValue(value); }
    static TelemetryValue boolean(bool value) { return TelemetryValue(value); }

    const Payload& payload() const { return payload_; }
    bool operator==(const TelemetryValue&) const = default;

  private:
    explicit TelemetryValue(Payload payload) : payload_(std::move(payload)) {}
    Payload payload_;
};

using TelemetryProps = std::map<std::string, TelemetryValue>;

struct TelemetryQueuedEvent {
    TelemetryEventName name;
    std::int64_t ts = 0;   // whole seconds since 1970 UTC
    TelemetryProps props;  // already sanitised
    bool operator==(const TelemetryQueuedEvent&) const = default;
};

struct TelemetryPolicy {
    // Property names that are never sent, compared with the whole lower-cased key.
    static const std::set<std::string, std::less<>>& forbiddenPropertyNames();
};

// Drops every entry whose whole lower-cased key is a forbidden name; kept keys keep their case.
TelemetryProps sanitizeProps(TelemetryProps props);

// Coarse labels for measurements; negative inputs fall into the lowest non-zero row.
std::string apiLatencyBucket(std::int64_t ms);
std::string firstValueLatencyBucket(std::int64_t ms);
std::string durationBucket(double seconds);  // NaN gives "gt_60m"
std::string sessionSegmentsBucket(std::int64_t count);
std::string historySegmentsBucket(std::int64_t count);
std::string errorCountBucket(std::int64_t count);

// The provider preset id an endpoint URL belongs to ("deepseek", "openai", "openrouter",
// "anthropic", "ollama"), or "custom". Plain substring tests on the lower-cased text.
std::string providerPresetSlug(std::string_view endpointURL);

}  // namespace orvane
