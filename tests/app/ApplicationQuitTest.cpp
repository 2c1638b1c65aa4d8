#include <gtest/gtest.h>

#include "tests/support/ShellCommand.h"
#include "tests/support/SilentBus.h"
#include "tests/support/TemporaryFolder.h"

using orvane::testing::runShell;
using orvane::testing::shellQuoted;
using orvane::testing::TemporaryFolder;

// Ending the application from outside (the session manager, a terminal) must take the quit path:
// the meeting audio folder in the temporary folder may not outlive the process.
TEST(ApplicationQuit, terminationBySignalRemovesTheRecordedAudio) {
    TemporaryFolder folder("orvane-quit");
    const auto orvane = std::filesystem::path(ORVANE_BINARY_DIR) / "Orvane/orvane";
    const std::string dir = shellQuoted(folder.path());
    auto run =
        runShell("TMPDIR=" + dir + " XDG_CONFIG_HOME=" + dir + "/config XDG_RUNTIME_DIR=" + dir +
                 " QT_QPA_PLATFORM=offscreen " + shellQuoted(orvane) +
                 " 2>/dev/null & pid=$!; "
                 "for i in $(seq 200); do ls " +
                 dir +
                 " | grep -q orvane-audio && break; sleep 0.05; done; "
                 "ls " +
                 dir +
                 " | grep -c orvane-audio; "
                 "kill -TERM $pid; wait $pid; echo status=$?; "
                 "ls " +
                 dir + " | grep -c orvane-audio");
    EXPECT_EQ(run.output, "1\nstatus=0\n0\n");
}

// A session bus that accepts connections and never answers used to hang the start-up in the
// keyring check, where SIGTERM was never handled: the check now gives up after a few seconds.
TEST(ApplicationQuit, aSessionBusThatNeverAnswersDoesNotHangTheStartUp) {
    orvane::testing::SilentBus bus;
    ASSERT_TRUE(bus.listening());
    TemporaryFolder folder("orvane-silent-bus-run");
    const auto orvane = std::filesystem::path(ORVANE_BINARY_DIR) / "Orvane/orvane";
    const std::string dir = shellQuoted(folder.path());
    auto run =
        runShell("TMPDIR=" + dir + " XDG_CONFIG_HOME=" + dir + "/config XDG_RUNTIME_DIR=" + dir +
                 " DBUS_SESSION_BUS_ADDRESS=" + shellQuoted(bus.address()) +
                 " QT_QPA_PLATFORM=offscreen timeout 20 " + shellQuoted(orvane) +
                 " 2>/dev/null & pid=$!; sleep 1; kill -TERM $pid; wait $pid; "
                 "echo status=$?; ls " +
                 dir + " | grep -c orvane-audio");
    EXPECT_EQ(run.output, "status=0\n0\n");
}
