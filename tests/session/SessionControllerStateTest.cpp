/*
 * Checks the controller's own state: what it loads at launch, what its setters store, announce and
 * pass on, and what it derives for display and export. Tests act through the public setters and
 * then read the fixture's fakes: the store counts writes per key, while the voice, telemetry and
 * recorder keep what reached them. Loading and setting follow different rules, since a launch
 * corrects odd values without writing them back, whereas a setter stores its value as given.
 * Several tests therefore build a new controller on a store that was filled beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Orvane/session/SessionPreferences.h"
#include "tests/session/support/ControllerFixture.h"
#include "tests/support/TemporaryFolder.h"

namespace orvane::testing {
namespace {

using Property = SessionProperty;

class SessionControllerStateTest : public ControllerFixture {};

TEST_F(SessionControllerStateTest, firstLaunchStartsFromDefaultsAndShowsTheKeyHint) {
    auto session = makeController();

    EXPECT_EQ(session->sourceLocaleID(), "en-US");
    EXPECT_EQ(session->targetLocaleID(), "zh-Hans");
    EXPECT_EQ(session->fontSize(), 17.5);
    EXPECT_FLOAT_EQ(session->speechRate(), 0.54f);
    EXPECT_TRUE(session->telemetryEnabled());
    EXPECT_EQ(session->translationConfig().model, "deepseek-chat");
    EXPECT_EQ(session->translationConfig().apiKey, "");
    EXPECT_EQ(session->translationConfig().wireFormat,
              TranslationConfig::WireFormat::openAICompatible);
    EXPECT_TRUE(session->needsAPIKeyHint());
    EXPECT_EQ(session->statusMessage(), SessionController::kAPIKeyHintText);
    EXPECT_FALSE(session->isRunning() || session->earbudVoiceEnabled() || session->myMicEnabled() ||
                 session->clickThrough());
    EXPECT_EQ(session->selectedSettingsTab(), SettingsTab::general);
    // Loading runs no setter: nothing is written back and no event is sent.
    EXPECT_TRUE(store->writes.empty());
    EXPECT_TRUE(telemetry->tracked().empty());
}

// Loading corrects the value in memory and leaves the stored one alone, so a launch must not cause
// any write.
TEST_F(SessionControllerStateTest, loadsStoredNumbersByTheirRulesWithoutWritingBack) {
    struct Case {
        defaults::Value fontSize;
        double expectedFontSize;
        defaults::Value speechRate;
        float expectedRate;
    };
    // Font sizes below 13 give the default 17.5, as 12.9 does, while 13 is kept and 40 comes down
    // to 28. Speech rates of zero or less give 0.54, but 2.0 passes without an upper cut in this
    // range. Integers are read as numbers; strings are not parsed, so "18" gives the default.
    const std::vector<Case> cases = {
        {12.9, 17.5, 0.0, 0.54f},
        {13.0, 13.0, -1.0, 0.54f},
        {40.0, 28.0, 2.0, 2.0f},
        {0.0, 17.5, std::nan(""), 0.54f},
        {std::int64_t{20}, 20.0, std::int64_t{1}, 1.0f},
        {std::string("18"), 17.5, std::string("fast"), 0.54f},
    };
    for (const Case& c : cases) {
        // A fresh store keeps one row's values from reaching the next, which matters for the rate
        // that cannot be stored.
        store = std::make_shared<CountingStore>();
        // NaN cannot be stored; the default stands in for an unreadable value.
        (void)store->setValue(prefs::kFontSize, c.fontSize);
        (void)store->setValue(prefs::kSpeechRate, c.speechRate);
        // Drops the counts made by the setup above, so whatever is counted later comes from the
        // launch.
        store->writes.clear();
        auto session = makeController();
        EXPECT_EQ(session->fontSize(), c.expectedFontSize);
        EXPECT_FLOAT_EQ(session->speechRate(), c.expectedRate);
        EXPECT_FLOAT_EQ(voice->rate(), c.expectedRate);
        // With 40.0 stored the controller shows 28, yet the store must still hold 40.0, in its
        // original type.
        EXPECT_EQ(store->value(prefs::kFontSize), std::optional<defaults::Value>(c.fontSize));
        EXPECT_TRUE(store->writes.empty());
    }
}

TEST_F(SessionControllerStateTest, keepsStoredLanguagesAsTheyStand) {
    (void)store->setString(prefs::kSourceLocale, "pt-PT");
    (void)store->setString(prefs::kTargetLocale, "ja-JP");
    (void)store->setBool(prefs::kTelemetryEnabled, false);
    auto session = makeController();
    EXPECT_EQ(session->sourceLocaleID(), "pt-PT");
    // The identifier stays pt-PT although the language looked up for it has the prompt name
    // English; the lookup must not rewrite the stored choice.
    EXPECT_EQ(session->sourceLanguage().promptName, "English");
    EXPECT_EQ(session->targetLanguage().promptName, "Japanese");
    EXPECT_FALSE(session->telemetryEnabled());
}

// Setters do not compare with the old value, so observers must be ready for notifications that
// bring no change.
TEST_F(SessionControllerStateTest, notifiesEveryAssignmentIncludingEqualValues) {
    auto session = makeController();
    std::vector<Property> seen;
    // The returned handle keeps the observer attached; resetting it below ends the notifications.
    auto subscription = session->subscribe([&](Property p) { seen.push_back(p); });

    session->setIsRunning(false);
    session->setFontSize(17.5);
    session->setStatusMessage(session->statusMessage());
    EXPECT_EQ(seen, (std::vector<Property>{Property::isRunning, Property::fontSize,
                                           Property::statusMessage}));
    // The equal font size was still stored.
    EXPECT_EQ(store->writes[prefs::kFontSize], 1);

    subscription.reset();
    session->setAudioActive(true);
    // Still the three entries from before, so the assignment after the reset was not reported.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(SessionControllerStateTest, settersStoreTheirPreferenceAndReachTheirService) {
    auto session = makeController();
    session->setFontSize(11);
    session->setSpeechRate(0.7f);
    session->setTelemetryEnabled(false);
    session->setSourceLocaleID("de-DE");

    // 11 lies under the 13 that loading accepts, yet the setter stores it as it is.
    EXPECT_EQ(store->getDouble(prefs::kFontSize), 11.0);  // unclamped
    // The rate is stored as a double, and 0.7f widened to double is not equal to 0.7, so the
    // comparison is made in float.
    EXPECT_FLOAT_EQ(static_cast<float>(*store->getDouble(prefs::kSpeechRate)), 0.7f);
    EXPECT_FLOAT_EQ(voice->rate(), 0.7f);
    EXPECT_FALSE(telemetry->isEnabled());
    EXPECT_EQ(store->getString(prefs::kSourceLocale), "de-DE");
}

TEST_F(SessionControllerStateTest, earbudSwitchDrivesTheVoiceAndReportsEveryAssignment) {
    auto session = makeController();
    session->setEarbudVoiceEnabled(true);
    // A repeated value is reported again, which makes three events from three assignments.
    session->setEarbudVoiceEnabled(true);
    session->setIsRunning(true);
    session->setEarbudVoiceEnabled(false);

    EXPECT_FALSE(voice->isEnabled());
    // The two assignments of true do not stop the voice; the single stop comes from switching it
    // off.
    EXPECT_EQ(voice->stopCount, 1);
    const auto events = telemetry->propsOf(TelemetryEventName::featureEarbudToggle);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].at("enabled"), TelemetryValue::boolean(true));
    // The running state is taken at the moment of the assignment: the second came before
    // setIsRunning(true), the third after it.
    EXPECT_EQ(events[1].at("while_running"), TelemetryValue::boolean(false));
    EXPECT_EQ(events[2].at("enabled"), TelemetryValue::boolean(false));
    EXPECT_EQ(events[2].at("while_running"), TelemetryValue::boolean(true));
}

TEST_F(SessionControllerStateTest, slotsAreCalledWhenFilledAndSkippedWhenEmpty) {
    auto session = makeController();
    session->setClickThrough(true);  // empty slot: nothing happens
    session->openSettings(SettingsTab::privacy);
    session->openHistory("menubar");

    std::vector<bool> clickThrough;
    std::vector<std::string> historySources;
    int settingsOpened = 0;
    // The slots are filled only now, so the calls above must leave no trace in the three records
    // checked below.
    session->onClickThroughChanged = [&](bool value) { clickThrough.push_back(value); };
    session->onOpenHistory = [&](const std::string& source) { historySources.push_back(source); };
    session->onOpenSettings = [&] { ++settingsOpened; };

    session->setClickThrough(true);
    session->setClickThrough(false);
    session->openSettings(SettingsTab::translation);
    session->openHistory("hud_button");

    EXPECT_EQ(clickThrough, (std::vector<bool>{true, false}));
    EXPECT_EQ(session->selectedSettingsTab(), SettingsTab::translation);
    // One, not two: the request made while the slot was empty is not delivered later.
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(historySources, std::vector<std::string>{"hud_button"});
}

TEST_F(SessionControllerStateTest, adjustFontSizeClampsAndStores) {
    struct Case {
        double start, delta, expected;
    };
    // 28 + 1 would be 29 and is held at 28; 12.5 - 1 would be 11.5 and is held at 12; 18.5 lies
    // inside the range and is kept. The lower limit here is 12, below the 13 needed at load.
    for (const Case c : {Case{28, 1, 28}, Case{17.5, 1, 18.5}, Case{12.5, -1, 12}}) {
        auto session = makeController();
        // setFontSize does not clamp, so the start value is exact whatever the previous round left
        // in the store.
        session->setFontSize(c.start);
        session->adjustFontSize(c.delta);
        EXPECT_EQ(session->fontSize(), c.expected);
        EXPECT_EQ(store->getDouble(prefs::kFontSize), c.expected);
    }
    // A size below the load threshold is stored but not taken at the next launch.
    EXPECT_EQ(makeController()->fontSize(), 17.5);
}

TEST_F(SessionControllerStateTest, swappingTwiceRestoresThePairWithOneWritePerKeyAndSwap) {
    auto session = makeController();
    std::vector<Property> seen;
    auto subscription = session->subscribe([&](Property p) { seen.push_back(p); });
    session->swapLanguages();
    EXPECT_EQ(session->sourceLocaleID(), "zh-Hans");
    EXPECT_EQ(session->targetLocaleID(), "en-US");
    session->swapLanguages();
    EXPECT_EQ(session->sourceLocaleID(), "en-US");
    EXPECT_EQ(session->targetLocaleID(), "zh-Hans");
    // Two swaps with one write each; a swap that wrote an intermediate value to either key would
    // raise the count.
    EXPECT_EQ(store->writes[prefs::kSourceLocale], 2);
    EXPECT_EQ(store->writes[prefs::kTargetLocale], 2);
    // The source is announced before the target, so an observer of the first notification sees the
    // source change first.
    EXPECT_EQ(seen.front(), Property::sourceLocaleID);
}

TEST_F(SessionControllerStateTest, clearTranscriptEmptiesLinesAndRecordingButKeepsMessages) {
    auto session = makeController();
    session->setSegments({TranscriptSegment(Uuid::random(), {}, TranscriptSegment::Channel::meeting,
                                            "a", "b", true)});
    session->setCurrentOriginal("live");
    session->setMyMicPrompt("prompt");
    session->setStatusMessage("Something");
    // A nonzero length makes the reset visible; with zero, the checks below could pass without
    // one.
    recorder->seconds = 12;
    const auto startedBefore = session->sessionStartedAt();

    session->clearTranscript();

    EXPECT_TRUE(session->segments().empty());
    EXPECT_EQ(session->currentOriginal(), "");
    EXPECT_EQ(session->myMicPrompt(), "");
    EXPECT_EQ(recorder->resetCount, 1);
    EXPECT_EQ(session->recordedAudioSeconds(), 0);
    EXPECT_FALSE(session->hasRecordedAudio());
    EXPECT_EQ(session->statusMessage(), "Something");
    // Equality is allowed because both times may fall on the same clock tick; the start must not
    // move backwards.
    EXPECT_GE(session->sessionStartedAt(), startedBefore);
}

// The live line is built for the result and is not added to the stored segments. It is left out
// when its original is blank or repeats the stored line.
TEST_F(SessionControllerStateTest, allSegmentsIncludingLiveAddsOnlyANewLiveLine) {
    auto session = makeController();
    auto stored = TranscriptSegment(Uuid::random(), {}, TranscriptSegment::Channel::meeting,
                                    "hello there", "你好", true);

    session->setCurrentOriginal(" \n ");
    EXPECT_TRUE(session->allSegmentsIncludingLive().empty());

    session->setCurrentOriginal("  hello there ");
    session->setCurrentTranslated(" 你好 ");
    auto live = session->allSegmentsIncludingLive();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].original(), "hello there");
    // The original is trimmed but the translation keeps its spaces, so the two fields must not be
    // expected to follow the same rule.
    EXPECT_EQ(live[0].translated(), " 你好 ");
    EXPECT_FALSE(live[0].isFinal());
    EXPECT_EQ(live[0].channel(), TranscriptSegment::Channel::meeting);
    EXPECT_TRUE(session->segments().empty());

    session->setSegments({stored});
    // The trimmed live original equals the stored one, so no second line appears, even though the
    // live translation still differs by its spaces.
    EXPECT_EQ(session->allSegmentsIncludingLive(), std::vector<TranscriptSegment>{stored});
}

TEST_F(SessionControllerStateTest, formatsRecordedDurationAsMinutesOrHours) {
    auto session = makeController();
    // 307 s is 5 × 60 + 7, hence 05:07. Fractions are cut, not rounded, so 3599.9 stays 59:59.
    // From 3600 on an hour field without padding appears: 3723 is 3600 + 2 × 60 + 3, hence
    // 1:02:03. Negative lengths show as zero.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "00:00"},      {307, "05:07"}, {3599.9, "59:59"},  {3600, "1:00:00"},
        {3723, "1:02:03"}, {-4, "00:00"},  {36000, "10:00:00"}};
    for (const auto& [seconds, text] : cases) {
        session->setRecordedAudioSeconds(seconds);
        EXPECT_EQ(session->formattedRecordedAudioDuration(), text) << seconds;
    }
}

TEST_F(SessionControllerStateTest, transcriptExportsEndWithTheLiveLine) {
    auto session = makeController();
    session->setSegments({TranscriptSegment(Uuid::random(), {}, TranscriptSegment::Channel::myMic,
                                            "stored line", "已存", true)});
    // Set as live text only, so finding it in an export shows that the export adds it to the
    // stored segments.
    session->setCurrentOriginal("live line");

    const std::string markdown = session->exportMarkdownText();
    EXPECT_NE(markdown.find(SessionController::kTranscriptTitle), std::string::npos);
    const auto stored = markdown.find("stored line"), live = markdown.find("live line");
    ASSERT_NE(stored, std::string::npos);
    ASSERT_NE(live, std::string::npos);
    // Compares positions in the text, since finding both lines would not show that the live one
    // comes last.
    EXPECT_LT(stored, live);

    TemporaryFolder folder("orvane-controller-export");
    const Status written = session->writeDocx(folder / "t.docx");
    ASSERT_TRUE(written.ok()) << written.error().description;
    EXPECT_GT(std::filesystem::file_size(folder / "t.docx"), 0u);
    // The parent folder does not exist; the export reports a failed status and does not create it.
    EXPECT_FALSE(session->writeDocx(folder / "missing" / "t.docx").ok());
}

TEST_F(SessionControllerStateTest, audioExportsPassTheRecordersResultOn) {
    auto session = makeController();
    // One result is set for both formats, so the WAV and M4A calls must each hand on this failure.
    recorder->exportResult =
        Error{"OrvaneAudioExport", 2, "No meeting audio has been recorded yet."};
    const Status wav = session->exportAudioWAV("/tmp/a.wav");
    ASSERT_FALSE(wav.ok());
    EXPECT_EQ(wav.error().description, "No meeting audio has been recorded yet.");
    // Starts empty so that a callback that never ran differs from one that ran with a failure. It
    // is checked without running the main queue, so the callback has to arrive during the call
    // itself.
    std::optional<Status> m4a;
    session->exportAudioM4A("/tmp/a.m4a", [&](Status status) { m4a = status; });
    ASSERT_TRUE(m4a.has_value());
    EXPECT_FALSE(m4a->ok());
}

}  // namespace
}  // namespace orvane::testing
