// The settings window's rules, on a real controller with fake services and virtual time.
#include <gtest/gtest.h>

#include "Orvane/session/options/ProviderPreset.h"
#include "Orvane/settings/APITestModel.h"
#include "Orvane/settings/GeneralTabModel.h"
#include "Orvane/settings/PrivacyTabModel.h"
#include "Orvane/settings/TranslationTabModel.h"
#include "tests/session/support/ControllerFixture.h"

namespace orvane::settings {
namespace {

using testing::ControllerFixture;

// Checks the settings rules first as plain functions and number grids, then as actions on a
// controller built over recording fakes. Each controller test makes its controller, triggers an
// action and reads the evidence from the fakes: the store counts saves by key, telemetry keeps
// events, and the translator holds requests until the test answers them. Delayed work runs when
// the test advances or drains the main clock, so the timing checks need no real waiting.
constexpr const char* kConfigKey = "orvane.pref.translationConfig";

// Hands back a reference to the table's own row, so it relies on the table outliving the call. An
// unknown id throws and fails the test at the lookup, where a default row could let later
// comparisons pass by accident.
const ProviderPreset& preset(std::string_view id) {
    for (const ProviderPreset& row : ProviderPreset::all()) {
        if (row.id == id) {
            return row;
        }
    }
    throw std::logic_error("no such preset");
}

// The 17.5 case is the telling one: rounding to nearest would print 18. At 18.5, rounding half to
// even also gives 18, so that row alone could not tell the two apart. 12.0 lies below the slider's
// range and must still be shown as it is.
TEST(SettingsTextsTest, fontSizeTitleTruncatesTowardZero) {
    const std::pair<double, const char*> cases[] = {
        {17.5, "Subtitle Font Size (17 pt \u00B7 Ctrl++ / Ctrl+\u2212)"},
        {12.0, "Subtitle Font Size (12 pt \u00B7 Ctrl++ / Ctrl+\u2212)"},
        {18.5, "Subtitle Font Size (18 pt \u00B7 Ctrl++ / Ctrl+\u2212)"},
        {28.0, "Subtitle Font Size (28 pt \u00B7 Ctrl++ / Ctrl+\u2212)"},
    };
    for (const auto& [size, title] : cases) {
        EXPECT_EQ(fontSizeTitle(size), title) << size;
    }
}

// The address carries a scheme, a port and a path, and the sentence must end with the bare host.
// Two line breaks mean three lines of text.
TEST(SettingsTextsTest, guaranteeEndsWithTheTelemetryHost) {
    const std::string text = guaranteeText("https://telemetry.example.org:8443/v1");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_TRUE(text.ends_with("install rows on telemetry.example.org.")) << text;
    EXPECT_EQ(text.find("Mac"), std::string::npos);
}

// Font sizes run from 13 in steps of 0.5, so index 9 is 13 + 4.5 = 17.5. Speech rates run from
// 0.42 in steps of 0.02, so index 6 is 0.54.
TEST(SliderGridTest, valuesLieOnTheStepGridAndOutsideValuesClamp) {
    EXPECT_EQ(kFontSizeGrid.valueAt(0), 13.0);
    EXPECT_EQ(kFontSizeGrid.valueAt(9), 17.5);
    EXPECT_EQ(kFontSizeGrid.valueAt(kFontSizeGrid.steps), 28.0);
    for (int i = 0; i <= kSpeechRateGrid.steps; ++i) {
        // Stored as a 32-bit float: each step must be the float nearest its decimal value.
        EXPECT_EQ(static_cast<float>(kSpeechRateGrid.valueAt(i)),
                  static_cast<float>((42 + 2 * i) / 100.0));
        // A stored rate comes back as a float, so the round trip must land on the same index even
        // though the float differs slightly from the double.
        EXPECT_EQ(kSpeechRateGrid.nearestIndex(static_cast<float>(kSpeechRateGrid.valueAt(i))), i);
    }
    // 12.0 is under the first value and 40.0 over the last one; both go to the nearest end and not
    // to an index outside the slider.
    EXPECT_EQ(kFontSizeGrid.nearestIndex(12.0), 0);
    EXPECT_EQ(kFontSizeGrid.nearestIndex(17.5), 9);
    EXPECT_EQ(kFontSizeGrid.nearestIndex(40.0), kFontSizeGrid.steps);
    EXPECT_EQ(kSpeechRateGrid.nearestIndex(2.0), kSpeechRateGrid.steps);
}

TEST(PresetSelectionTest, matchesTheWholeEndpointExactly) {
    const std::string deepseek = ProviderPreset::all().front().endpointURL;
    EXPECT_EQ(selectedPresetIndex(deepseek), 0u);
    EXPECT_EQ(selectedPresetIndex(preset("ollama").endpointURL), 4u);
    // One character too many, a leading space, a scheme in capitals and an empty string: the
    // comparison neither trims nor ignores case, and no match gives nullopt, not the first preset.
    for (const std::string& other : {deepseek + "x", " " + deepseek,
                                     std::string("HTTPS") + deepseek.substr(5), std::string()}) {
        EXPECT_EQ(selectedPresetIndex(other), std::nullopt) << other;
    }
}

class SettingsControllerRulesTest : public ControllerFixture {};

TEST_F(SettingsControllerRulesTest, localServerPresetWritesFourTimesAndSendsOneEvent) {
    makeController();
    // Saves made while the controller was set up must not count towards the preset's own.
    store->writes.clear();
    applyPreset(*controller, preset("ollama"));

    EXPECT_EQ(store->writes[kConfigKey], 4);
    EXPECT_EQ(controller->translationConfig(), TranslationConfig::ollamaLocalDefault());
    EXPECT_EQ(controller->translationConfig().apiKey.size(), 6u);
    EXPECT_TRUE(telemetry->propsOf(TelemetryEventName::apiConfigSaved).empty());
    // The event waits until the edits have settled. All four writes happen at one virtual instant,
    // so 1.2 seconds later a single event covers them.
    main->advanceSeconds(1.2);
    const auto saved = telemetry->propsOf(TelemetryEventName::apiConfigSaved);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].at("provider_preset"), TelemetryValue::string("ollama"));

    // A remote preset afterwards keeps the placeholder key.
    store->writes.clear();
    applyPreset(*controller, preset("deepseek"));
    // One write fewer than for the local preset, because the key is left alone.
    EXPECT_EQ(store->writes[kConfigKey], 3);
    EXPECT_EQ(controller->translationConfig().endpointURL, preset("deepseek").endpointURL);
    EXPECT_EQ(controller->translationConfig().apiKey,
              TranslationConfig::ollamaLocalDefault().apiKey);
}

// Changing provider replaces the endpoint's companions, the model and wire format, but a key the
// person has entered must survive it.
TEST_F(SettingsControllerRulesTest, claudePresetSwitchesTheWireFormatAndKeepsTheKey) {
    makeController();
    controller->setTranslationConfig(usableConfig());
    applyPreset(*controller, preset("anthropic"));
    const TranslationConfig& config = controller->translationConfig();
    EXPECT_EQ(config.wireFormat, TranslationConfig::WireFormat::anthropicMessages);
    EXPECT_EQ(config.model, "claude-3-5-haiku-latest");
    EXPECT_EQ(config.apiKey, usableConfig().apiKey);
}

TEST_F(SettingsControllerRulesTest, telemetrySwitchOffSendsTheOptOutBeforeOptingOut) {
    makeController();
    setTelemetryFromSwitch(*controller, false);
    // The recording client drops events once off, so the event is there only if it came first.
    EXPECT_EQ(telemetry->propsOf(TelemetryEventName::telemetryOptOut).size(), 1u);
    // The client and the controller's own setting have to agree; checking just one would miss a
    // switch that stopped halfway.
    EXPECT_FALSE(telemetry->isEnabled());
    EXPECT_FALSE(controller->telemetryEnabled());

    setTelemetryFromSwitch(*controller, true);
    EXPECT_TRUE(telemetry->isEnabled());
    // Still just the opt-out from before: switching back on sends no event of its own.
    EXPECT_EQ(telemetry->tracked().size(), 1u);
}

TEST_F(SettingsControllerRulesTest, clickThroughSwitchCallsTheSlotThenSendsItsAction) {
    makeController();
    std::vector<bool> slotCalls;
    controller->onClickThroughChanged = [&](bool on) {
        // Compares events sent so far with slot calls finished so far. The first call sees 0 and
        // 0, the second 1 and 1; an event sent ahead of the slot would make the first call see 1
        // and 0.
        EXPECT_TRUE(telemetry->propsOf(TelemetryEventName::featureHudControl).size() ==
                    slotCalls.size());
        slotCalls.push_back(on);
    };
    setClickThroughFromSwitch(*controller, true);
    setClickThroughFromSwitch(*controller, false);
    EXPECT_EQ(slotCalls, (std::vector<bool>{true, false}));
    const auto events = telemetry->propsOf(TelemetryEventName::featureHudControl);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].at("action"), TelemetryValue::string("click_through_on"));
    EXPECT_EQ(events[1].at("action"), TelemetryValue::string("click_through_off"));
}

TEST_F(SettingsControllerRulesTest, apiTestRunsOnceAtATimeAndReportsItsOutcome) {
    makeController();
    controller->setTranslationConfig(usableConfig());
    APITestModel test;
    int changes = 0;
    test.setOnChange([&] { ++changes; });

    ASSERT_TRUE(test.runAPITest(*controller));
    EXPECT_TRUE(test.state().isTestingAPI);
    // A second press during a running test is refused and must not reach the translator, so the
    // request count stays at 1.
    EXPECT_FALSE(test.runAPITest(*controller));
    EXPECT_EQ(translator->count(), 1u);

    // Only this step moves the clock between request and reply, which is why the status can be
    // compared with exactly 842 ms.
    main->advance(std::chrono::milliseconds(842));
    translator->succeed(0, "Finalisons le calendrier.");
    main->runUntilIdle();
    EXPECT_FALSE(test.state().isTestingAPI);
    EXPECT_TRUE(test.state().testSuccess);
    EXPECT_EQ(test.state().testStatus, "OK \u00B7 842 ms \u00B7 Live Banner Cleared");

    // The next press hides the shown result at once; a failure shows the error's text.
    ASSERT_TRUE(test.runAPITest(*controller));
    EXPECT_EQ(test.state().testStatus, std::nullopt);
    translator->fail(1, Error{"TranslationError", 2, "HTTP 401: <b>bad key</b>"});
    main->runUntilIdle();
    EXPECT_FALSE(test.state().testSuccess);
    EXPECT_EQ(test.state().testStatus, "HTTP 401: <b>bad key</b>");
    // Two accepted runs with one notice at the start and one at the end of each make four; the
    // refused press adds none.
    EXPECT_EQ(changes, 4);
}

TEST_F(SettingsControllerRulesTest, apiTestReplyAfterTheViewIsGoneChangesNothing) {
    // Guards a use after free: a test reply that lands after the settings view was destroyed
    // must not call back into it.
    makeController();
    auto test = std::make_unique<APITestModel>();
    bool notified = false;
    test->setOnChange([&] { notified = true; });
    test->runAPITest(*controller);
    // Starting the test may notify too, so the flag is cleared to leave only what the late reply
    // does.
    notified = false;
    test.reset();
    translator->succeed(0, "late");
    main->runUntilIdle();
    EXPECT_FALSE(notified);
}

}  // namespace
}  // namespace orvane::settings
