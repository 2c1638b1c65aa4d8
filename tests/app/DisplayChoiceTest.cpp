#include <gtest/gtest.h>

#include <filesystem>

#include "Orvane/shell/DisplayChoice.h"
#include "tests/support/ShellCommand.h"

using orvane::shell::chooseDisplay;
using orvane::shell::DisplayChoice;
using orvane::shell::DisplayEnvironment;
using orvane::testing::runShell;
using orvane::testing::shellQuoted;

TEST(DisplayChoice, prefersX11ThroughXWaylandAndHonoursAChosenPlatform) {
    struct Case {
        DisplayEnvironment environment;
        DisplayChoice choice;
    };
    const Case cases[] = {
        {{"offscreen", std::nullopt, std::nullopt}, DisplayChoice::asChosen},
        {{"wayland", ":0", "wayland-0"}, DisplayChoice::asChosen},
        {{std::nullopt, ":0", "wayland-0"}, DisplayChoice::x11},
        {{"", ":0", "wayland-0"}, DisplayChoice::x11},
        {{std::nullopt, ":0", std::nullopt}, DisplayChoice::x11},
        {{std::nullopt, std::nullopt, "wayland-0"}, DisplayChoice::waylandOnly},
        {{std::nullopt, "", "wayland-0"}, DisplayChoice::waylandOnly},
        {{std::nullopt, std::nullopt, std::nullopt}, DisplayChoice::none},
        {{std::nullopt, "", ""}, DisplayChoice::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseDisplay(c.environment), c.choice)
            << c.environment.qtPlatform.value_or("(unset)") << " / "
            << c.environment.x11Display.value_or("(unset)") << " / "
            << c.environment.waylandDisplay.value_or("(unset)");
    }
}

// Without a display Qt aborts (SIGABRT) with its own message; the program says what it needs.
TEST(DisplayChoice, theProgramWithoutADisplayExplainsAndExitsWithStatusOne) {
    const auto orvane = std::filesystem::path(ORVANE_BINARY_DIR) / "Orvane/orvane";
    auto run = runShell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                        shellQuoted(orvane) + " 2>&1");
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_EQ(run.output, orvane::shell::kNoDisplayMessage);
}
