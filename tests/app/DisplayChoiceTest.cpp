#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "Orvane/shell/DisplayChoice.h"
#include "tests/app/OrvaneProcess.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/SilentBus.h"

using orvane::shell::chooseDisplay;
using orvane::shell::DisplayChoice;
using orvane::shell::DisplayEnvironment;
using orvane::testing::orvaneExecutable;
using orvane::testing::runShell;
using orvane::testing::shellQuoted;

TEST(DisplayChoice, prefersX11ThroughXWaylandAndHonoursAChosenPlatform) {
    struct Case {
        DisplayEnvironment environment;
        DisplayChoice choice;
    };
    const std::nullopt_t unset = std::nullopt;
    const Case cases[] = {
        {{"offscreen", unset, unset}, DisplayChoice::asChosen},
        {{"wayland", ":0", "wayland-0", true, true}, DisplayChoice::asChosen},
        {{unset, ":0", "wayland-0", true, true}, DisplayChoice::x11},
        {{"", ":0", "wayland-0", true, true}, DisplayChoice::x11},
        {{unset, ":0", unset, true, false}, DisplayChoice::x11},
        {{unset, unset, "wayland-0", false, true}, DisplayChoice::waylandOnly},
        {{unset, "", "wayland-0", false, true}, DisplayChoice::waylandOnly},
        // A stale DISPLAY (no X server behind it) on a Wayland session.
        {{unset, ":9", "wayland-0", false, true}, DisplayChoice::waylandOnly},
        {{unset, ":9", unset, false, false}, DisplayChoice::none},
        {{unset, ":9", "wayland-9", false, false}, DisplayChoice::none},
        {{unset, unset, unset}, DisplayChoice::none},
        {{unset, "", ""}, DisplayChoice::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseDisplay(c.environment), c.choice)
            << c.environment.qtPlatform.value_or("(unset)") << " / "
            << c.environment.x11Display.value_or("(unset)") << " / "
            << c.environment.waylandDisplay.value_or("(unset)");
    }
}

// Without a display Qt aborts (SIGABRT) with its own message; the program says what it needs,
// also when the variables name displays that are not there.
TEST(DisplayChoice, theProgramWithoutADisplayExplainsAndExitsWithStatusOne) {
    for (const std::string environment : {
             "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ",
             "env -u QT_QPA_PLATFORM DISPLAY=:87 WAYLAND_DISPLAY=orvane-no-such-compositor ",
         }) {
        auto run = runShell(environment + orvaneExecutable() + " 2>&1");
        EXPECT_EQ(run.exitStatus, 1) << environment << run.output;
        EXPECT_EQ(run.output, orvane::shell::kNoDisplayMessage) << environment;
    }
}

// An X server or a compositor that accepts connections and never answers held the start-up
// with no limit before any window (xcb_connect, then Qt, wait for the server's reply): such a
// display counts as none, and the program says so within a few seconds.
TEST(DisplayChoice, displaysThatNeverAnswerCountAsNone) {
    // A display number that no X server on this machine uses.
    int number = 700 + static_cast<int>(::getpid() % 200);
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
           std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
        ++number;
    }
    orvane::testing::SilentBus x11("/tmp/.X11-unix/X" + std::to_string(number));
    orvane::testing::SilentBus wayland;
    ASSERT_TRUE(x11.listening() && wayland.listening());
    auto run = runShell("env -u QT_QPA_PLATFORM DISPLAY=:" + std::to_string(number) +
                        " WAYLAND_DISPLAY=" + shellQuoted(wayland.path()) + " timeout 20 " +
                        orvaneExecutable() + " 2>&1; echo status=$?");
    EXPECT_EQ(run.output, std::string(orvane::shell::kNoDisplayMessage) + "status=1\n");
}
