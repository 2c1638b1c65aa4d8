/*
 * Checks the shell's rules by value: the menu rows built from a state, the time stamps in file
 * names, the choice of a sound settings program and the links that are refused. Two tests depend
 * on state of the whole process, the TZ and PATH variables. The first changes it in a child
 * process, and the second puts it back as soon as the click is done.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <ctime>

#include "Orvane/history/HistoryRules.h"
#include "Orvane/shell/DefaultFilename.h"
#include "Orvane/shell/ShellWindows.h"
#include "Orvane/shell/StatusMenuModel.h"
#include "Orvane/shell/UrlOpener.h"
#include "Orvane/ui/AlertDialog.h"
#include "tests/session/support/ControllerFixture.h"
#include "tests/support/TemporaryFolder.h"

using namespace orvane::shell;

namespace {

// Sets only the language codes. The idle expectations rely on all other fields being off by
// default.
StatusMenuState idleState() {
    StatusMenuState state;
    state.sourceShortCode = "EN";
    state.targetShortCode = "ZH";
    return state;
}

}  // namespace

TEST(StatusMenuModel, idleMenuHasTheSeventeenRowsInOrder) {
    const auto rows = statusMenuRows(idleState());
    ASSERT_EQ(rows.size(), 17u);
    const char* titles[] = {"Orvane \u00B7 EN \u2192 ZH",
                            "",
                            "Start Live Subtitles",
                            "Show Floating Bar",
                            "Open Transcript & Audio History\u2026",
                            "",
                            "Earbud Voice (Simultaneous TTS)",
                            "My Mic (Bidirectional Prompt)",
                            "Click-Through Subtitle Bar",
                            "",
                            "Export Bilingual Transcript (.md)\u2026",
                            "Export Bilingual Transcript (.docx)\u2026",
                            "Export Meeting Audio (.m4a)\u2026",
                            "Export Meeting Audio (.wav)\u2026",
                            "",
                            "Settings\u2026",
                            "Quit Orvane"};
    // Keys stand at the index of their row: S, B and L belong to rows 2 to 4, the comma to
    // Settings at 15 and Q to Quit at 16.
    const char* keys[] = {"", "", "S", "B", "L", "", "", "", "", "", "", "", "", "", "", ",", "Q"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].isSeparator, i == 1 || i == 5 || i == 9 || i == 14) << i;
        EXPECT_EQ(rows[i].title, titles[i]) << i;
        EXPECT_EQ(rows[i].key, keys[i]) << i;
        // For separators only the empty title and key matter; their other flags are left open.
        if (!rows[i].isSeparator) {
            // Only the header and, without recorded audio, the two audio exports are disabled.
            EXPECT_EQ(rows[i].enabled, i != 0 && i != 12 && i != 13) << i;
            EXPECT_EQ(rows[i].checkable, i >= 6 && i <= 8) << i;
            EXPECT_FALSE(rows[i].checked) << i;
        }
    }
    EXPECT_EQ(rows[0].action, StatusMenuAction::none);
    EXPECT_EQ(rows[16].action, StatusMenuAction::quit);
}

TEST(StatusMenuModel, rowsFollowTheSessionState) {
    StatusMenuState state = idleState();
    state.isRunning = true;
    state.panelVisible = true;
    state.earbudVoiceEnabled = true;
    state.clickThrough = true;
    state.hasRecordedAudio = true;
    // The row numbers are those of the idle list, since a state changes titles and flags but moves
    // no row checked here. My Mic stays off, so row 7 shows that each switch follows its own
    // field.
    const auto rows = statusMenuRows(state);
    EXPECT_EQ(rows[2].title, "Stop Live Subtitles");
    EXPECT_EQ(rows[3].title, "Hide Floating Bar");
    EXPECT_TRUE(rows[6].checked);
    EXPECT_FALSE(rows[7].checked);
    EXPECT_TRUE(rows[8].checked);
    EXPECT_TRUE(rows[12].enabled);
    EXPECT_TRUE(rows[13].enabled);
}

TEST(DefaultFilename, stampsTheLocalDateAndTime) {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so month 2 is March.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 9;
    local.tm_min = 7;
    // The seconds must be dropped, not rounded: 09:07:41 gives 0907.
    local.tm_sec = 41;
    local.tm_isdst = -1;
    // mktime reads the fields as local time, and tm_isdst = -1 lets it work out summer time, so
    // the expected name does not depend on the machine's zone.
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
    EXPECT_EQ(defaultFilename("Orvane-Transcript", "md", when),
              "Orvane-Transcript-2026-03-05-0907.md");
    EXPECT_EQ(defaultFilename("Orvane-Audio", "wav", when), "Orvane-Audio-2026-03-05-0907.wav");
}

// A zone read before the first stamp (here by an earlier localtime_r, as a library at start-up
// may do) must not outlive a TZ set before it; +05:45 shows a half-read zone too.
bool stampsFollowTheZoneSetBeforeTheFirstStamp() {
    // Changes the zone of the whole process and does not restore it, so call this only in a
    // process that ends afterwards.
    setenv("TZ", "UTC", 1);
    const std::time_t earlier = 0;
    std::tm ignored{};
    localtime_r(&earlier, &ignored);
    setenv("TZ", "Asia/Kathmandu", 1);
    // The value is 09:07:30 UTC on 5 March 2026, and 5 h 45 min more gives 14:52:30. A zone stuck
    // at UTC would give 0907, and one that lost its part hour 1407.
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1772701650));
    return defaultFilename("Orvane-Transcript", "md", when) ==
               "Orvane-Transcript-2026-03-05-1452.md" &&
           orvane::history::cardTimeText(when) == "14:52:30";
}

TEST(DefaultFilename, firstStampsUseTheCurrentZoneWithAPartHourOffset) {
    // A fresh process of this test alone: the zone is read once per process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The check runs in the child, which can report only through its exit code: 0 when both stamps
    // are right.
    EXPECT_EXIT(std::exit(stampsFollowTheZoneSetBeforeTheFirstStamp() ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
}

TEST(UrlOpener, soundSettingsUseTheFirstInstalledProgram) {
    // Being static, it can be read by the lambda without a capture, so each assignment below
    // changes which program counts as installed.
    static std::string only;
    auto installed = [](const std::string& program) { return program == only; };
    only = "pavucontrol";
    EXPECT_EQ(firstInstalledCommand(soundSettingsCommands(), installed),
              std::vector<std::string>{"pavucontrol"});
    only = "gnome-control-center";
    // The result is a whole command, with the program and its argument as separate items.
    EXPECT_EQ(firstInstalledCommand(soundSettingsCommands(), installed),
              (std::vector<std::string>{"gnome-control-center", "sound"}));
    only = "none-of-them";
    EXPECT_TRUE(firstInstalledCommand(soundSettingsCommands(), installed).empty());
}

// With none of the sound-settings programs installed the button must say so, not do nothing.
class UrlOpenerInWindows : public orvane::testing::ControllerFixture {};

TEST_F(UrlOpenerInWindows, noSoundSettingsProgramIsExplained) {
    const QByteArray path = qgetenv("PATH");
    orvane::testing::TemporaryFolder empty;
    // An empty folder as the whole search path makes every sound settings program look absent,
    // whatever the machine has installed.
    qputenv("PATH", QByteArray::fromStdString(empty.path().string()));
    auto settings = applicationWindowFactories().makeSettingsWindow(makeController());
    settings->findChild<QPushButton*>("audioSettingsButton")->click();
    // Restored before the first check, because a failed ASSERT leaves the test at once and later
    // tests would run without a usable PATH.
    qputenv("PATH", path);

    orvane::ui::AlertDialog* shown = nullptr;
    // The click hands back no pointer to the alert, so it is looked up by object name among the
    // open windows. It must be visible too, as a hidden one would tell the user nothing.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "openFailedAlert" && window->isVisible()) {
            shown = dynamic_cast<orvane::ui::AlertDialog*>(window);
        }
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->messageLabel().text(),
              "No sound settings program was found. Install pavucontrol (or your desktop's "
              "sound settings) to allow recording of the sound output.");
    // Closed so that no visible alert is left for later tests.
    shown->close();
}

TEST(UrlOpener, opensNothingButWebLinksAndTheSoundSettings) {
    // Covers a local file, a script, a network scheme other than the web's, a settings address
    // that is not accepted and an empty string. Accepted links are not tried here, as they would
    // open something.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/x",
                            "settings://privacy", ""}) {
        EXPECT_FALSE(openURL(url)) << url;
    }
}
