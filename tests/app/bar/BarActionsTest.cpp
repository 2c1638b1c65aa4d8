/*
 * Drives BarActions against a real controller and checks three outcomes: the controller's state,
 * the telemetry sent and the controller's slots called. The fixture turns each slot call into a
 * string that also carries the number of HUD events sent so far, so one list shows both which
 * slots ran and whether the event came before the slot. A test makes the controller first, then
 * records the slots, then builds BarActions on that controller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvane/bar/BarActions.h"
#include "tests/session/support/ControllerFixture.h"

namespace orvane::testing {
namespace {

TranscriptSegment finishedLine() {
    return TranscriptSegment(Uuid::random(), std::chrono::system_clock::now(),
                             TranscriptSegment::Channel::meeting, "hello", "你好", true);
}

class BarActionsTest : public ControllerFixture {
  protected:
    // Takes the "action" value out of each HUD event. The size check makes a second property on
    // such an event fail the test. It is an EXPECT because gtest's ASSERT macros return nothing
    // and so do not compile in a function that returns a value.
    std::vector<std::string> hudActions() const {
        std::vector<std::string> actions;
        for (const auto& props : telemetry->propsOf(TelemetryEventName::featureHudControl)) {
            EXPECT_EQ(props.size(), 1u);
            actions.push_back(std::get<std::string>(props.at("action").payload()));
        }
        return actions;
    }

    // Records slot calls as "slot:source", with the hud events sent before each.
    void recordSlots() {
        // The count is read when the slot runs, not when it is set, so "hide@1" means that the
        // hide event had already gone out. The slots capture by value and hold their own copy of
        // this lambda, which outlives recordSlots.
        const auto note = [this](std::string what) {
            calls.push_back(what + "@" + std::to_string(hudActions().size()));
        };
        controller->onOpenHistory = [=](const std::string& s) { note("history:" + s); };
        controller->onRequestExportMarkdown = [=](const std::string& s) { note("md:" + s); };
        controller->onRequestExportDocx = [=](const std::string& s) { note("docx:" + s); };
        controller->onRequestExportAudioM4A = [=](const std::string& s) { note("m4a:" + s); };
        controller->onRequestExportAudioWAV = [=](const std::string& s) { note("wav:" + s); };
        controller->onOpenSettings = [=] { note("settings"); };
        controller->onHideBar = [=] { note("hide"); };
        controller->onQuitApp = [=] { note("quit"); };
    }

    std::vector<std::string> calls;
};

TEST_F(BarActionsTest, languageSwapAndFontStepsSendTheirEventAfterActing) {
    makeController();
    controller->setSourceLocaleID("en-US");
    controller->setTargetLocaleID("zh-Hans");
    bar::BarActions actions(controller);

    actions.swapLanguages();
    EXPECT_EQ(controller->sourceLocaleID(), "zh-Hans");
    EXPECT_EQ(controller->targetLocaleID(), "en-US");

    // 28 is the top size: the step up leaves it there, yet "font_inc" is still sent. The step down
    // from 12.5 would give 11.5 and stops at 12.
    controller->setFontSize(28);
    actions.exportMenuItem(bar::ExportItem::increaseSize);
    EXPECT_EQ(controller->fontSize(), 28);
    EXPECT_EQ(store->getDouble("orvane.pref.fontSize"), 28.0);
    controller->setFontSize(12.5);
    actions.exportMenuItem(bar::ExportItem::decreaseSize);
    EXPECT_EQ(controller->fontSize(), 12);
    EXPECT_EQ(hudActions(), (std::vector<std::string>{"lang_swap", "font_inc", "font_dec"}));
}

TEST_F(BarActionsTest, slotsGetTheirSourceTagsAndHideAndQuitAreTrackedFirst) {
    makeController();
    recordSlots();
    bar::BarActions actions(controller);

    actions.openHistory();
    actions.exportMenuItem(bar::ExportItem::openHistory);
    actions.exportMenuItem(bar::ExportItem::exportMarkdown);
    actions.exportMenuItem(bar::ExportItem::exportDocx);
    // Audio items do nothing until there is recorded audio.
    actions.exportMenuItem(bar::ExportItem::exportAudioM4A);
    // The M4A call above left no entry, so the single "m4a" in the list comes from the call after
    // this line.
    controller->setHasRecordedAudio(true);
    actions.exportMenuItem(bar::ExportItem::exportAudioM4A);
    actions.exportMenuItem(bar::ExportItem::exportAudioWAV);
    actions.hideBar();
    actions.quitApp();
    // The history and export calls stay at @0 because they send no HUD event. Hiding sends the
    // first event and quitting the second, each before its slot runs, hence @1 and @2.
    EXPECT_EQ(calls, (std::vector<std::string>{"history:hud_button@0", "history:export_menu@0",
                                               "md:hud_menu@0", "docx:hud_menu@0", "m4a:hud_menu@0",
                                               "wav:hud_menu@0", "hide@1", "quit@2"}));
    EXPECT_EQ(hudActions(), (std::vector<std::string>{"hide_bar", "quit_app"}));
}

TEST_F(BarActionsTest, settingsOpenOnTheTranslationTabWhileTheKeyIsMissing) {
    makeController();
    recordSlots();
    bar::BarActions actions(controller);
    controller->setNeedsAPIKeyHint(true);
    actions.openSettings();
    EXPECT_EQ(controller->selectedSettingsTab(), SettingsTab::translation);
    // Without the hint the next opening goes back to the general tab, so the tab chosen earlier
    // does not stick.
    controller->setNeedsAPIKeyHint(false);
    actions.openSettings();
    EXPECT_EQ(controller->selectedSettingsTab(), SettingsTab::general);
    EXPECT_EQ(calls, (std::vector<std::string>{"settings@0", "settings@0"}));
}

TEST_F(BarActionsTest, missingKeyBannerEventsFollowEachShowingAndTheClick) {
    makeController();
    recordSlots();
    bar::BarActions actions(controller);
    // Only a change from hidden to visible counts: the first and the last value give the two
    // events, while the repeated true gives none.
    for (bool visible : {true, true, false, false, true}) {
        actions.missingKeyBannerVisible(visible);
    }
    EXPECT_EQ(telemetry->propsOf(TelemetryEventName::ctaMissingKeyShown).size(), 2u);

    // Starts from another tab, so that the translation tab seen below can only come from
    // configureKey.
    controller->setSelectedSettingsTab(SettingsTab::general);
    actions.configureKey();
    // Exactly one click event, with no properties.
    EXPECT_EQ(telemetry->propsOf(TelemetryEventName::ctaMissingKeyClicked),
              std::vector<TelemetryProps>{{}});
    EXPECT_EQ(controller->selectedSettingsTab(), SettingsTab::translation);
    EXPECT_EQ(calls, (std::vector<std::string>{"settings@0"}));

    std::vector<std::string> opened;
    actions.openAudioSettings();  // no opener: nothing happens
    actions.openURL = [&](const std::string& url) { opened.push_back(url); };
    actions.openAudioSettings();
    EXPECT_EQ(opened, (std::vector<std::string>{SessionController::kAudioPrivacyURL}));
}

TEST_F(BarActionsTest, clearSessionEmptiesTheTranscriptWithoutAsking) {
    makeController();
    // Starts with one line, as the check for an empty transcript would otherwise pass without any
    // clearing.
    controller->setSegments({finishedLine()});
    bar::BarActions actions(controller);
    actions.exportMenuItem(bar::ExportItem::clearSession);
    EXPECT_TRUE(controller->segments().empty());
    EXPECT_EQ(hudActions(), (std::vector<std::string>{"clear_session"}));
}

}  // namespace
}  // namespace orvane::testing
