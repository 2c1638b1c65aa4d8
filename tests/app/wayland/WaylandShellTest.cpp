// The shell as a Wayland client of a headless weston (ctest runs these as app_tests_wayland
// through under-weston; on other platforms they are skipped).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

#include "Orvane/bar/FloatingSubtitleBarView.h"
#include "Orvane/bar/FloatingSubtitlePanel.h"
#include "Orvane/bar/HudButton.h"
#include "Orvane/bar/SubtitleToolbar.h"
#include "Orvane/shell/ShellWindows.h"
#include "tests/app/ShellFixture.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TemporaryFolder.h"

namespace orvane::testing {
namespace {

class WaylandShell : public ShellFixture {
  protected:
    void SetUp() override {
        if (!QGuiApplication::platformName().startsWith("wayland")) {
            GTEST_SKIP() << "needs a Wayland compositor (app_tests_wayland)";
        }
    }

    // How much of the compositor's screen, below its own top panel, is as dark as the bar, in a
    // screenshot.
    static long darkPixelsOnScreen() {
        TemporaryFolder shots("orvane-wayland-shot");
        const std::string dir = shellQuoted(shots.path());
        const auto run =
            runShell("cd " + dir +
                     " && timeout 10 weston-screenshooter >/dev/null 2>&1 && "
                     "ffmpeg -loglevel error -i wayland-screenshot-*.png -vf crop=iw:ih-40:0:40 "
                     "-f rawvideo -pix_fmt gray - | /usr/bin/python3 -c "
                     "'import sys; print(sum(b < 40 for b in sys.stdin.buffer.read()))'");
        return run.output.empty() ? -1 : std::stol(run.output);
    }

    // Whether the screen comes to hold more (or fewer) than `count` dark pixels within 5 s, as
    // what Qt draws reaches the compositor.
    static bool screenComesTo(bool more, long count) {
        for (int attempt = 0; attempt < 25; ++attempt) {
            QTest::qWait(200);
            const long dark = darkPixelsOnScreen();
            if (dark >= 0 && (more ? dark > count : dark < count)) {
                return true;
            }
        }
        return false;
    }
    static bool shows(long count) { return screenComesTo(true, count); }
    static bool showsLessThan(long count) { return screenComesTo(false, count); }
};

// On Wayland without a tray or a task bar, the bar's hide button minimised it for good (a
// Wayland client cannot un-minimise its window) while the session went on capturing. A later
// launch, and every other route that shows the bar, brings it back on a new surface.
TEST_F(WaylandShell, aBarHiddenWithoutATrayComesBack) {
    trayAvailable = false;
    launchWithWindows();
    auto* panel = dynamic_cast<bar::FloatingSubtitlePanel*>(delegate->panel());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // The bar alone is 840 × 186 points of dark background.
    constexpr long kBarShown = 100000;
    ASSERT_TRUE(shows(kBarShown));
    for (const auto& route : {std::function<void()>([&] { delegate->showFromAnotherLaunch(); }),
                              std::function<void()>([&] { delegate->toggleBarVisibility(); })}) {
        panel->barView().toolbar().hide().click();
        EXPECT_TRUE(showsLessThan(kBarShown / 10));
        route();
        EXPECT_TRUE(shows(kBarShown));
    }
}

// The same for Settings: minimised from its title bar (Qt's own decoration on Wayland asks the
// compositor as showMinimized() does), it stayed so when the gear or its keys opened it.
TEST_F(WaylandShell, aMinimisedSettingsWindowComesBackWhenOpened) {
    trayAvailable = false;
    launchWithWindows();
    delegate->panel()->hide();
    delegate->openSettings();
    QWidget* settings = delegate->settingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    // Settings is 610 × 460 points of dark background.
    constexpr long kSettingsShown = 200000;
    ASSERT_TRUE(shows(kSettingsShown));
    settings->showMinimized();
    EXPECT_TRUE(showsLessThan(kSettingsShown / 10));
    delegate->openSettings();
    EXPECT_TRUE(shows(kSettingsShown));
}

}  // namespace
}  // namespace orvane::testing
