/*
 * Exercises the history window's model on top of the fixture's controller and an in-memory
 * clipboard. Each test sets up session state on the controller, calls or queries the model
 * directly, and then checks its answers, the clipboard, the telemetry or the controller's slots.
 * Banner timing runs on the fixture's own clock, which the test moves forward by hand.
 */
#include "Orvane/history/HistoryModel.h"

#include <gtest/gtest.h>

#include "tests/app/history/HistoryTestSupport.h"
#include "tests/session/support/ControllerFixture.h"

namespace orvane::history {
namespace {

using testing::segment;

class HistoryModelTest : public testing::ControllerFixture {
  protected:
    void SetUp() override {
        makeController();
        model = std::make_unique<HistoryModel>(controller, clipboard);
    }
    void TearDown() override {
        // The model was built on the controller, so it goes before the base class takes its own
        // state down.
        model.reset();
        ControllerFixture::TearDown();
    }
    std::vector<TelemetryProps> events(TelemetryEventName name) { return telemetry->propsOf(name); }

    // Shared with the model, so the test can read what was put on the clipboard after each call.
    std::shared_ptr<testing::MemoryClipboard> clipboard =
        std::make_shared<testing::MemoryClipboard>();
    std::unique_ptr<HistoryModel> model;
};

TEST_F(HistoryModelTest, searchSubmitReportsWhetherAnythingMatches) {
    controller->setSegments({segment("Budget review", "Revue du budget")});
    controller->setCurrentOriginal("next quarter");
    controller->setCurrentTranslated("prochain trimestre");
    struct Case {
        std::string search;
        std::optional<bool> hasMatches;  // none: no event
    };
    // “TRIMESTRE” is in no stored segment and matches the live translation “prochain trimestre”
    // without regard to case, so the live line counts as a match.
    const std::vector<Case> cases = {
        {"  \n", std::nullopt}, {"", std::nullopt},  {"zzz", false},
        {"budget", true},       {"TRIMESTRE", true},  // only the live line matches
    };
    for (const Case& c : cases) {
        model->setSearchText(c.search);
        model->submitSearch();
    }
    // Five submits give three events, because the two blank searches send none.
    const auto sent = events(TelemetryEventName::featureHistorySearch);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], (TelemetryProps{{"has_matches", TelemetryValue::boolean(false)}}));
    EXPECT_EQ(sent[1], (TelemetryProps{{"has_matches", TelemetryValue::boolean(true)}}));
    EXPECT_EQ(sent[2], (TelemetryProps{{"has_matches", TelemetryValue::boolean(true)}}));
}

TEST_F(HistoryModelTest, copyAllCopiesWholeSessionWhateverTheSearch) {
    controller->setSegments({segment("Budget review", "Revue du budget"), segment("Other")});
    controller->setCurrentOriginal("  still talking ");
    model->setSearchText("budget");
    // Makes sure the filter really hides “Other”; otherwise finding it in the copied text would
    // prove nothing about ignoring the search.
    ASSERT_EQ(model->filteredSegments().size(), 1u);

    model->copyAll();

    ASSERT_EQ(clipboard->puts.size(), 1u);
    const std::string& text = clipboard->puts[0];
    // rfind with position 0 can match just at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind("# Orvane Meeting Transcript\n\n", 0), 0u);
    EXPECT_NE(text.find("Budget review"), std::string::npos);
    EXPECT_NE(text.find("Other"), std::string::npos);
    EXPECT_NE(text.find("still talking"), std::string::npos);
    EXPECT_EQ(events(TelemetryEventName::featureExport),
              (std::vector<TelemetryProps>{{{"format", TelemetryValue::string("copy_all")},
                                            {"source", TelemetryValue::string("history_window")},
                                            {"result", TelemetryValue::string("ok")}}}));
}

TEST_F(HistoryModelTest, copyAllOfAnEmptySessionStillCopiesADocument) {
    // Three spaces are enough to enable the text actions, since the raw live text is looked at and
    // not a trimmed one.
    controller->setCurrentOriginal("   ");
    EXPECT_TRUE(model->canUseText());
    model->copyAll();
    ASSERT_EQ(clipboard->puts.size(), 1u);
    EXPECT_EQ(clipboard->puts[0].rfind("# Orvane Meeting Transcript", 0), 0u);
}

TEST_F(HistoryModelTest, copiedBannerEndsOneAndAHalfSecondsAfterTheFirstClick) {
    int changes = 0;
    model->onCopiedBannerChanged = [&] { ++changes; };
    model->copyAll();
    EXPECT_TRUE(model->copiedBanner());
    main->advanceSeconds(1.0);
    model->copyAll();
    EXPECT_TRUE(model->copiedBanner());
    // This is 1.5 s after the first click and 0.5 s after the second.
    main->advanceSeconds(0.5);
    EXPECT_FALSE(model->copiedBanner());  // the first reset is not cancelled by the second click
    main->advanceSeconds(1.0);
    EXPECT_FALSE(model->copiedBanner());
    // One change for showing the banner and one for hiding it. The second click finds it already
    // up and reports nothing, and neither does the time up to 2.5 s.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(main->pendingTimers(), 0u);
}

TEST_F(HistoryModelTest, exportItemsCallTheirSlotsTaggedWithTheWindow) {
    std::vector<std::string> calls;
    // The returned slot outlives this call, so it keeps its own copy of the name, while the list
    // of calls is shared by reference.
    auto record = [&](std::string name) {
        return [&calls, name](const std::string& source) { calls.push_back(name + ":" + source); };
    };
    controller->onRequestExportMarkdown = record("md");
    controller->onRequestExportDocx = record("docx");
    controller->onRequestExportAudioM4A = record("m4a");
    controller->onRequestExportAudioWAV = record("wav");
    for (HistoryExport which : {HistoryExport::markdown, HistoryExport::docx,
                                HistoryExport::audioM4A, HistoryExport::audioWAV}) {
        model->requestExport(which);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"md:history_window", "docx:history_window",
                                               "m4a:history_window", "wav:history_window"}));

    controller->onRequestExportDocx = nullptr;
    model->requestExport(HistoryExport::docx);  // an empty slot does nothing
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(HistoryModelTest, recordedAudioAloneEnablesClearAndAudioExportOnly) {
    // With no segments, live text or audio there is nothing to clear, which shows that the audio
    // flag alone makes the difference below.
    EXPECT_FALSE(model->canClear());
    controller->setHasRecordedAudio(true);
    EXPECT_TRUE(model->canClear());
    EXPECT_TRUE(model->canExportAudio());
    EXPECT_FALSE(model->canUseText());
}

}  // namespace
}  // namespace orvane::history
