/*
 * Turns events and measurements into the limited vocabulary that telemetry sends. One table links
 * each event to its wire name in both directions, a set of forbidden names filters property keys,
 * and small tables of bounds reduce latencies, durations and counts to labels. Endpoint URLs are
 * likewise reduced to a preset id. The tables are constant and the functions keep no other state,
 * so calls may come in any order.
 */
#include "core/telemetry/TelemetryEvent.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/text/Ascii.h"

namespace orvane {
namespace {

struct NameRow {
    TelemetryEventName name;
    std::string_view wire;
};

// Rows must stand in the enum's declaration order, because wireName() uses the enum value as an
// index: featureExport is 21 and finds row 21, counting from 0. A new event needs its row at the
// same position and the array sizes raised; a row left out would leave an empty wire name at the
// end.
constexpr std::array<NameRow, 24> kNames{{
    {TelemetryEventName::webLandingView, "web_landing_view"},
    {TelemetryEventName::webDemoInteract, "web_demo_interact"},
    {TelemetryEventName::webDownloadClick, "web_download_click"},
    {TelemetryEventName::appFirstLaunch, "app_first_launch"},
    {TelemetryEventName::appHeartbeat, "app_heartbeat"},
    {TelemetryEventName::permSpeechResult, "perm_speech_result"},
    {TelemetryEventName::permAudioTapResult, "perm_audio_tap_result"},
    {TelemetryEventName::permMicResult, "perm_mic_result"},
    {TelemetryEventName::apiConfigSaved, "api_config_saved"},
    {TelemetryEventName::apiTestResult, "api_test_result"},
    {TelemetryEventName::sessionStart, "session_start"},
    {TelemetryEventName::firstSubtitleShown, "first_subtitle_shown"},
    {TelemetryEventName::firstTranslationShown, "first_translation_shown"},
    {TelemetryEventName::translationError, "translation_error"},
    {TelemetryEventName::sessionEnd, "session_end"},
    {TelemetryEventName::ctaMissingKeyShown, "cta_missing_key_shown"},
    {TelemetryEventName::ctaMissingKeyClicked, "cta_missing_key_clicked"},
    {TelemetryEventName::featureEarbudToggle, "feature_earbud_toggle"},
    {TelemetryEventName::featureMymicToggle, "feature_mymic_toggle"},
    {TelemetryEventName::featureHistoryOpen, "feature_history_open"},
    {TelemetryEventName::featureHistorySearch, "feature_history_search"},
    {TelemetryEventName::featureExport, "feature_export"},
    {TelemetryEventName::featureHudControl, "feature_hud_control"},
    {TelemetryEventName::telemetryOptOut, "telemetry_opt_out"},
}};

}  // namespace

const std::array<TelemetryEventName, 24>& allTelemetryEventNames() {
    // Derived from kNames on the first call, so the list and the table cannot drift apart.
    static const std::array<TelemetryEventName, 24> all = [] {
        std::array<TelemetryEventName, 24> names{};
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            names[i] = kNames[i].name;
        }
        return names;
    }();
    return all;
}

std::string_view wireName(TelemetryEventName name) {
    // No range check: the value must be one of the declared cases.
    return kNames[static_cast<std::size_t>(name)].wire;
}

std::optional<TelemetryEventName> telemetryEventNameFromWire(std::string_view wire) {
    // An exact, case-sensitive match: "app_heartbeat" is found, "App_Heartbeat" is not.
    for (const auto& row : kNames) {
        if (row.wire == wire) {
            return row.name;
        }
    }
    return std::nullopt;
}

const std::set<std::string, std::less<>>& TelemetryPolicy::forbiddenPropertyNames() {
    // Entries must be lower case, since sanitizeProps() lower-cases the key before looking it up.
    // Underscores are not removed, hence both "apikey" and "api_key".
    static const std::set<std::string, std::less<>> names{
        "text",         "original",      "translated", "transcript",  "translation",
        "audio",        "email",         "apikey",     "api_key",     "token",
        "secret",       "url",           "hostname",   "windowtitle", "window_title",
        "errormessage", "error_message", "udid",       "user_id",
    };
    return names;
}

TelemetryProps sanitizeProps(TelemetryProps props) {
    const auto& forbidden = TelemetryPolicy::forbiddenPropertyNames();
    // "apiKey" becomes "apikey" and is dropped, while "text_length" stays because only whole names
    // match. The parameter is a copy or a moved-in map, so a caller's own map is not edited.
    std::erase_if(
        props, [&](const auto& entry) { return forbidden.contains(asciiLowercased(entry.first)); });
    return props;
}

namespace {

// A bucket is the label of the first row whose bound the value lies below; values at or past
// every bound (NaN included, since it compares false) take `last`.
struct BucketRow {
    // Exclusive upper bound; rows must be in ascending order, because the first match wins.
    double below;
    const char* label;
};

template <std::size_t N>
std::string bucketOf(double value, const BucketRow (&rows)[N], const char* last) {
    for (const auto& row : rows) {
        if (value < row.below) {
            return row.label;
        }
    }
    return last;
}

// Counts have a bucket of their own for exactly zero; every other count, negative ones
// included, goes by the rows.
template <std::size_t N>
std::string countBucketOf(std::int64_t count, const BucketRow (&rows)[N], const char* last) {
    return count == 0 ? "0" : bucketOf(static_cast<double>(count), rows, last);
}

}  // namespace

// 299 gives "lt_300ms", 300 gives "300_800ms" and 2000 already gives "gt_2000ms".
std::string apiLatencyBucket(std::int64_t ms) {
    static const BucketRow rows[] = {{300, "lt_300ms"}, {800, "300_800ms"}, {2000, "800_2000ms"}};
    return bucketOf(static_cast<double>(ms), rows, "gt_2000ms");
}

std::string firstValueLatencyBucket(std::int64_t ms) {
    static const BucketRow rows[] = {
        {500, "lt_500ms"}, {1500, "500_1500ms"}, {3000, "1500_3000ms"}};
    return bucketOf(static_cast<double>(ms), rows, "gt_3000ms");
}

std::string durationBucket(double seconds) {
    // Bounds are in seconds: 59.9 gives "lt_1m", 60 gives "1_5m" and 3600 gives "gt_60m".
    static const BucketRow rows[] = {
        {60, "lt_1m"}, {300, "1_5m"}, {900, "5_15m"}, {3600, "15_60m"}};
    return bucketOf(seconds, rows, "gt_60m");
}

// Counts are whole numbers, so "at most 20" is "below 21".
std::string sessionSegmentsBucket(std::int64_t count) {
    // 5 gives "1_5", 20 gives "6_20", 100 gives "21_100" and 101 gives "gt_100".
    static const BucketRow rows[] = {{6, "1_5"}, {21, "6_20"}, {101, "21_100"}};
    return countBucketOf(count, rows, "gt_100");
}

std::string historySegmentsBucket(std::int64_t count) {
    // Coarser than the session buckets: everything from 21 up is "gt_20".
    static const BucketRow rows[] = {{6, "1_5"}, {21, "6_20"}};
    return countBucketOf(count, rows, "gt_20");
}

std::string errorCountBucket(std::int64_t count) {
    // 3 gives "1_3" and 4 gives "gt_3"; zero never reaches the row.
    static const BucketRow rows[] = {{4, "1_3"}};
    return countBucketOf(count, rows, "gt_3");
}

std::string providerPresetSlug(std::string_view endpointURL) {
    static const std::array<std::pair<std::string_view, std::string_view>, 6> rules{{
        {"deepseek.com", "deepseek"},
        {"openai.com", "openai"},
        {"openrouter.ai", "openrouter"},
        {"anthropic.com", "anthropic"},
        {"127.0.0.1", "ollama"},
        {"localhost", "ollama"},
    }};
    const std::string lower = asciiLowercased(endpointURL);
    for (const auto& [needle, slug] : rules) {
        if (lower.find(needle) != std::string::npos) {
            return std::string(slug);
        }
    }
    return "custom";
}

}  // namespace orvane
