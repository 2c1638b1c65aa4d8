// The real program started on the X server (ctest runs these under Xvfb as app_tests_x11; on
// Qt's offscreen platform they are skipped).
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "tests/app/OrvaneProcess.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/SilentBus.h"
#include "tests/support/TemporaryFolder.h"

namespace orvane::testing {
namespace {

// A session bus that accepts connections and never answers hung the start-up on X11 before any
// window, in Qt's tray check, with SIGTERM ignored. The bar must appear within a few seconds,
// and SIGTERM must end the program at once, in the start-up and once the bar is up.
TEST(X11Start, aSessionBusThatNeverAnswersNeitherHidesTheBarNorHoldsOffSignals) {
    if (QGuiApplication::platformName() != "xcb") {
        GTEST_SKIP() << "needs an X server (app_tests_x11)";
    }
    SilentBus bus;
    ASSERT_TRUE(bus.listening());
    struct Phase {
        const char* name;
        std::string before;  // what happens between the launch and the signal
        std::string expected;
    };
    const Phase phases[] = {
        {"starting", "sleep 0.3; ", "status=0 fast=1\n"},
        {"bar shown",
         "timeout 6 xdotool search --sync --onlyvisible --pid $pid --name '^Orvane$' >/dev/null "
         "&& echo shown; ",
         "shown\nstatus=0 fast=1\n"},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        TemporaryFolder folder("orvane-x11-silent-bus");
        const std::string dir = shellQuoted(folder.path());
        auto run = runShell(
            orvaneEnvironment(dir, "DBUS_SESSION_BUS_ADDRESS=" + shellQuoted(bus.address()) + " ") +
            "QT_QPA_PLATFORM=xcb timeout 20 " + orvaneExecutable() + " 2>/dev/null & pid=$!; " +
            phase.before +
            "began=$(date +%s%N); kill -TERM $pid; wait $pid; "
            "echo status=$? fast=$(( ($(date +%s%N) - began) < 3000000000 ))");
        EXPECT_EQ(run.output, phase.expected);
    }
}

// With no session bus at all, the D-Bus library's autolaunch started a bus of its own
// (dbus-launch and its dbus-daemon) that outlived the program.
TEST(X11Start, withNoSessionBusTheProgramLaunchesNone) {
    if (QGuiApplication::platformName() != "xcb") {
        GTEST_SKIP() << "needs an X server (app_tests_x11)";
    }
    TemporaryFolder folder("orvane-x11-no-bus");
    const std::string dir = shellQuoted(folder.path());
    // What the program started inherits its environment, and with it this run's folder; found,
    // it is ended too.
    const std::string leftBehind =
        "for p in $(pgrep -x dbus-launch) $(pgrep -x dbus-daemon); do "
        "grep -qzF XDG_RUNTIME_DIR=" +
        dir +
        " /proc/$p/environ 2>/dev/null && kill $p && echo left=$p; "
        "done; ";
    auto run = runShell("env -u DBUS_SESSION_BUS_ADDRESS " + orvaneEnvironment(dir) +
                        "QT_QPA_PLATFORM=xcb timeout 20 " + orvaneExecutable() +
                        " 2>/dev/null & pid=$!; "
                        "timeout 6 xdotool search --sync --onlyvisible --pid $pid --name "
                        "'^Orvane$' >/dev/null && echo shown; sleep 0.5; kill -TERM $pid; "
                        "wait $pid; echo status=$?; " +
                        leftBehind);
    EXPECT_EQ(run.output, "shown\nstatus=0\n");
}

}  // namespace
}  // namespace orvane::testing
