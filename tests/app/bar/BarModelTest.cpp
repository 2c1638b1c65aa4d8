/*
 * Checks the functions that turn a BarSnapshot into what the bar shows: body text and sizes, the
 * tray, the banner, toolbar labels and the state of the export items. No widget or controller is
 * built; a test fills in the snapshot's fields and compares the result. Widths and font sizes are
 * tried right at their limits.
 */
#include <gtest/gtest.h>

#include "Orvane/bar/BarModel.h"
#include "Orvane/session/SessionController.h"

namespace orvane::bar {
namespace {

TEST(BarModel, bodyShowsPlaceholderOrTheLiveLinesAtTheirSizes) {
    BarSnapshot idle;
    EXPECT_EQ(bodyContent(idle).placeholder, kIdlePlaceholder);
    BarSnapshot running;
    running.isRunning = true;
    EXPECT_TRUE(bodyContent(running).isPlaceholder);
    EXPECT_EQ(bodyContent(running).placeholder,
              "Listening to system audio (Zoom, Teams, Meet, YouTube)…");

    struct Case {
        std::string original;
        std::string translated;
        double fontSize;
        double originalSize;
    };
    // One non-empty text is enough to replace the placeholder. The sizes expected for the original
    // fit four less than the translation's, but at least 12.5: 18 gives 14, 28 gives 24, and 12
    // gives 12.5 instead of 8.
    for (const Case& c :
         {Case{"", "你好", 18, 14}, Case{"hello", "", 12, 12.5}, Case{"hello", "你好", 28, 24}}) {
        BarSnapshot s;
        s.currentOriginal = c.original;
        s.currentTranslated = c.translated;
        s.fontSize = c.fontSize;
        const BodyContent body = bodyContent(s);
        EXPECT_FALSE(body.isPlaceholder);
        // An empty original still takes its line above the translation.
        EXPECT_EQ(body.original, c.original);
        EXPECT_EQ(body.originalSize, c.originalSize);
        EXPECT_EQ(body.translation, c.translated);
        EXPECT_EQ(body.translationSize, c.fontSize);
    }
}

TEST(BarModel, trayNamesTheLanguagesAndPrefersTheLivePrompt) {
    BarSnapshot s;
    // With the microphone off there is no tray content at all, so callers must test the result
    // before they read it.
    EXPECT_FALSE(trayContent(s));
    s.myMicEnabled = true;
    s.sourceLocaleID = "en-US";
    s.targetLocaleID = "zh-Hans";
    auto tray = trayContent(s);
    ASSERT_TRUE(tray);
    EXPECT_EQ(tray->sayIn, "SAY IN EN");
    EXPECT_EQ(tray->heardLine, "");
    EXPECT_EQ(tray->prompt, "Speak in 简体中文 (Chinese) to get an instant prompt…");

    // A source locale that is not known still reads as EN. The heard line gets its "· " prefix
    // only when there is text.
    s.sourceLocaleID = "xx-Unknown";
    s.myMicOriginal = "我们周五前定一下";
    s.myMicPrompt = "Let's settle it before Friday.";
    tray = trayContent(s);
    EXPECT_EQ(tray->sayIn, "SAY IN EN");
    EXPECT_EQ(tray->heardLine, "· 我们周五前定一下");
    EXPECT_EQ(tray->prompt, "Let's settle it before Friday.");
}

// The status is set even when it is "", so these cases also show that an empty message counts as
// none.
Banner bannerOf(bool keyHint, std::string status) {
    BarSnapshot s;
    s.needsAPIKeyHint = keyHint;
    s.statusMessage = std::move(status);
    return bannerFor(s);
}

// Regression: with no key, a lost sound server's message never showed, as the key banner won.
TEST(BarModel, oneBannerAtMostWithTheKeyHintFirstUnlessAnotherMessageShows) {
    EXPECT_EQ(bannerOf(true, ""), Banner::missingKey);
    // The status that merely repeats the key hint is not another message, so the key banner stays;
    // with any other text the status banner takes over.
    EXPECT_EQ(bannerOf(true, SessionController::kAPIKeyHintText), Banner::missingKey);
    EXPECT_EQ(bannerOf(true, "Capture failed"), Banner::status);
    EXPECT_EQ(bannerOf(false, "Capture failed"), Banner::status);
    EXPECT_EQ(bannerOf(false, ""), Banner::none);
    // The longer text starts at a width of exactly 700, and the wider padding at exactly 680.
    EXPECT_EQ(missingKeyMessage(699), "Add an API key or Local Ollama for live translation.");
    EXPECT_EQ(missingKeyMessage(700),
              "Add your API key (or Local Ollama) to enable live translation.");
    EXPECT_EQ(toolbarPadding(679), 11);
    EXPECT_EQ(toolbarPadding(680), 14);
}

TEST(BarModel, toolbarLabelsAndExportMenu) {
    BarSnapshot s;
    s.sourceLocaleID = "en-US";
    s.targetLocaleID = "zh-Hans";
    EXPECT_EQ(languagePairText(s), "EN → ZH");
    EXPECT_EQ(statusPillText(false), "Ready");
    EXPECT_EQ(statusPillText(true), "Live");
    EXPECT_EQ(startStopSymbol(true), "stop.fill");
    EXPECT_EQ(startStopText(false), "Start");

    // Without recorded audio only the two audio items are off, even with no transcript.
    for (int i = 0; i <= static_cast<int>(ExportItem::clearSession); ++i) {
        // The loop relies on the enumerators running from 0 without gaps and on clearSession being
        // the last; an item added after it would not be checked.
        const auto item = static_cast<ExportItem>(i);
        const bool audio = item == ExportItem::exportAudioM4A || item == ExportItem::exportAudioWAV;
        EXPECT_EQ(exportItemEnabled(item, s), !audio) << exportItemText(item);
    }
    s.hasRecordedAudio = true;
    EXPECT_TRUE(exportItemEnabled(ExportItem::exportAudioWAV, s));

    EXPECT_EQ(steppedFontSize(28, +1), 28);
    EXPECT_EQ(steppedFontSize(12.5, -1), 12);
    EXPECT_EQ(steppedFontSize(18, +1), 19);
}

}  // namespace
}  // namespace orvane::bar
