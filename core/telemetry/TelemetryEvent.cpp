#include "core/telemetry/TelemetryEvent.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvane {
namespace {

struct NameRow {
    TelemetryEventName name;
    std::string_view wire;
};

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

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return lower;
}

}  // namespace

const std::array<TelemetryEventName, 24>& allTelemetryEventNames() {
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
    return kNames[static_cast<std::size_t>(name)].wire;
}

std::optional<TelemetryEventName> telemetryEventNameFromWire(std::string_view wire) {
    for (const auto& row : kNames) {
        if (row.wire == wire) {
            return row.name;
        }
    }
    return std::nullopt;
}

const std::set<std::string, std::less<>>& TelemetryPolicy::forbiddenPropertyNames() {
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
    std::erase_if(props,
                  [&](const auto& entry) { return forbidden.contains(asciiLower(entry.first)); });
    return props;
}

std::string apiLatencyBucket(std::int64_t ms) {
    if (ms < 300)
        return "lt_300ms";
    if (ms < 800)
        return "300_800ms";
    if (ms < 2000)
        return "800_2000ms";
    return "gt_2000ms";
}

std::string firstValueLatencyBucket(std::int64_t ms) {
    if (ms < 500)
        return "lt_500ms";
    if (ms < 1500)
        return "500_1500ms";
    if (ms < 3000)
        return "1500_3000ms";
    return "gt_3000ms";
}

std::string durationBucket(double seconds) {
    // Comparisons with NaN are all false, so it lands in the last row.
    if (seconds < 60)
        return "lt_1m";
    if (seconds < 300)
        return "1_5m";
    if (seconds < 900)
        return "5_15m";
    if (seconds < 3600)
        return "15_60m";
    return "gt_60m";
}

std::string sessionSegmentsBucket(std::int64_t count) {
    if (count == 0)
        return "0";
    if (count < 6)
        return "1_5";
    if (count <= 20)
        return "6_20";
    if (count <= 100)
        return "21_100";
    return "gt_100";
}

std::string historySegmentsBucket(std::int64_t count) {
    if (count == 0)
        return "0";
    if (count < 6)
        return "1_5";
    if (count <= 20)
        return "6_20";
    return "gt_20";
}

std::string errorCountBucket(std::int64_t count) {
    if (count == 0)
        return "0";
    if (count < 4)
        return "1_3";
    return "gt_3";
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
    const std::string lower = asciiLower(endpointURL);
    for (const auto& [needle, slug] : rules) {
        if (lower.find(needle) != std::string::npos) {
            return std::string(slug);
        }
    }
    return "custom";
}

}  // namespace orvane
