/*
 * Pins the telemetry vocabulary: event names to wire strings and back, equality of tagged property
 * values, removal of forbidden properties, and the bucket labels that replace raw numbers and
 * endpoint URLs. The tests share no state and call the functions directly, so they can run in any
 * order. Expected strings are written out as literals, so a changed wire name or label fails here.
 */
#include "core/telemetry/TelemetryEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

// Sends each name through wireName and back, so two events sharing one wire name would fail for at
// least one of them. Only the size and both ends of the list are pinned; two names swapped in the
// middle would still pass.
TEST(TelemetryEventName, wireNamesRoundTripInDeclarationOrder) {
    const auto& all = allTelemetryEventNames();
    ASSERT_EQ(all.size(), 24u);
    EXPECT_EQ(all.front(), TelemetryEventName::webLandingView);
    EXPECT_EQ(all.back(), TelemetryEventName::telemetryOptOut);
    for (auto name : all) {
        EXPECT_EQ(telemetryEventNameFromWire(wireName(name)), name) << wireName(name);
    }
    EXPECT_EQ(wireName(TelemetryEventName::featureMymicToggle), "feature_mymic_toggle");
    EXPECT_EQ(wireName(TelemetryEventName::permAudioTapResult), "perm_audio_tap_result");
    EXPECT_EQ(wireName(TelemetryEventName::ctaMissingKeyClicked), "cta_missing_key_clicked");
    // A near miss with one more underscore gives nothing, not the closest match, and so does the
    // empty string.
    EXPECT_FALSE(telemetryEventNameFromWire("feature_my_mic_toggle"));
    EXPECT_FALSE(telemetryEventNameFromWire(""));
}

TEST(TelemetryValue, equalOnlyWithSameCaseAndPayload) {
    EXPECT_EQ(TelemetryValue::string("1"), TelemetryValue::string("1"));
    EXPECT_NE(TelemetryValue::string("1"), TelemetryValue::integer(1));
    // The payloads 1 and true could convert into each other, so the case has to be compared too.
    EXPECT_NE(TelemetryValue::integer(1), TelemetryValue::boolean(true));
    EXPECT_NE(TelemetryValue::boolean(false), TelemetryValue::boolean(true));
}

TEST(TelemetryPolicy, sanitizeDropsForbiddenKeysByWholeLowerCasedName) {
    EXPECT_EQ(TelemetryPolicy::forbiddenPropertyNames().size(), 19u);
    TelemetryProps props{
        {"Text", TelemetryValue::string("x")},         {"user_id", TelemetryValue::string("u")},
        {"API_KEY", TelemetryValue::string("k")},      {"WindowTitle", TelemetryValue::string("w")},
        {"api_key_hint", TelemetryValue::string("k")}, {"texts", TelemetryValue::string("t")},
        {"Source", TelemetryValue::string("menubar")}, {"n", TelemetryValue::integer(5)},
    };
    // The whole lower-cased key has to be on the list. Text and API_KEY go, while api_key_hint and
    // texts stay although each contains a dropped name. Source keeps its capital, so lower-casing
    // serves the comparison and does not reach the output.
    const TelemetryProps expected{
        {"api_key_hint", TelemetryValue::string("k")},
        {"texts", TelemetryValue::string("t")},
        {"Source", TelemetryValue::string("menubar")},
        {"n", TelemetryValue::integer(5)},
    };
    EXPECT_EQ(sanitizeProps(props), expected);
}

TEST(TelemetryBuckets, labelsAtEveryBoundary) {
    struct Row {
        std::string actual;
        std::string expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Latency and duration buckets include their lower bound: 299 gives lt_300ms and 300 gives
    // 300_800ms. Segment and error counts include their upper bound: 5 gives 1_5 and 6 gives 6_20.
    // Only exactly 0 is labelled 0, so -3 lands in 1_5. NaN compares false with any bound and must
    // end in the last label.
    const Row rows[] = {
        {apiLatencyBucket(-5), "lt_300ms"},
        {apiLatencyBucket(299), "lt_300ms"},
        {apiLatencyBucket(300), "300_800ms"},
        {apiLatencyBucket(799), "300_800ms"},
        {apiLatencyBucket(800), "800_2000ms"},
        {apiLatencyBucket(2000), "gt_2000ms"},
        {firstValueLatencyBucket(-1), "lt_500ms"},
        {firstValueLatencyBucket(499), "lt_500ms"},
        {firstValueLatencyBucket(500), "500_1500ms"},
        {firstValueLatencyBucket(1500), "1500_3000ms"},
        {firstValueLatencyBucket(3000), "gt_3000ms"},
        {durationBucket(-1), "lt_1m"},
        {durationBucket(59.9), "lt_1m"},
        {durationBucket(60), "1_5m"},
        {durationBucket(299.99), "1_5m"},
        {durationBucket(300), "5_15m"},
        {durationBucket(900), "15_60m"},
        {durationBucket(3600), "gt_60m"},
        {durationBucket(nan), "gt_60m"},
        {sessionSegmentsBucket(0), "0"},
        {sessionSegmentsBucket(-3), "1_5"},
        {sessionSegmentsBucket(5), "1_5"},
        {sessionSegmentsBucket(6), "6_20"},
        {sessionSegmentsBucket(20), "6_20"},
        {sessionSegmentsBucket(100), "21_100"},
        {sessionSegmentsBucket(101), "gt_100"},
        {historySegmentsBucket(0), "0"},
        {historySegmentsBucket(5), "1_5"},
        {historySegmentsBucket(20), "6_20"},
        {historySegmentsBucket(21), "gt_20"},
        {errorCountBucket(0), "0"},
        {errorCountBucket(-1), "1_3"},
        {errorCountBucket(3), "1_3"},
        {errorCountBucket(4), "gt_3"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(rows[i].actual, rows[i].expected) << "row " << i;
    }
}

TEST(TelemetryBuckets, providerPresetSlugTakesFirstSubstringHit) {
    // Matching ignores case and looks at the entire URL. The localhost proxy row gives openai, so
    // that name has to be tried before the loopback hosts; reordering the tests would change the
    // slug to ollama.
    const std::pair<std::string, std::string> rows[] = {
        {"https://api.deepseek.com/v1/chat/completions", "deepseek"},
        {"https://API.OpenAI.com/v1/chat/completions", "openai"},
        {"https://openrouter.ai/api/v1/chat/completions", "openrouter"},
        {"https://api.anthropic.com/v1/messages", "anthropic"},
        {"http://127.0.0.1:11434/v1/chat/completions", "ollama"},
        {"http://localhost:1234/x", "ollama"},
        {"http://localhost/proxy?to=api.openai.com", "openai"},
        {"https://example.com/v1?via=deepseek.com", "deepseek"},
        {"https://example.com/v1/chat/completions", "custom"},
        {"", "custom"},
    };
    for (const auto& [url, slug] : rows) {
        EXPECT_EQ(providerPresetSlug(url), slug) << url;
    }
}

}  // namespace
}  // namespace orvane
