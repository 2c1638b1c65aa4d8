#include <gtest/gtest.h>

#include "tests/app/OrvaneProcess.h"
#include "tests/support/PulseFixtures.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/SilentBus.h"
#include "tests/support/TemporaryFolder.h"

using orvane::testing::runShell;
using orvane::testing::shellQuoted;
using orvane::testing::startOrvane;
using orvane::testing::TemporaryFolder;

// Ending the application from outside (the session manager, a terminal) must take the quit path:
// the meeting audio folder in the temporary folder may not outlive the process.
TEST(ApplicationQuit, terminationBySignalRemovesTheRecordedAudio) {
    TemporaryFolder folder("orvane-quit");
    const std::string dir = shellQuoted(folder.path());
    auto run = runShell(startOrvane(dir) + "for i in $(seq 200); do ls " + dir +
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
    const std::string dir = shellQuoted(folder.path());
    auto run =
        runShell(startOrvane(dir, "DBUS_SESSION_BUS_ADDRESS=" + shellQuoted(bus.address()) + " ",
                             "timeout 20 ") +
                 "sleep 1; kill -TERM $pid; wait $pid; echo status=$?; ls " + dir +
                 " | grep -c orvane-audio");
    EXPECT_EQ(run.output, "status=0\n0\n");
}

// A sound server that accepts connections and never answers (a silent socket, or a PulseAudio
// process that is stopped): the start-up checks give up on it, and SIGTERM still ends the
// program at once.
TEST(ApplicationQuit, aSoundServerThatNeverAnswersDoesNotHangTheStartUpOrTheQuit) {
    orvane::testing::SilentBus silent;
    ASSERT_TRUE(silent.listening());
    orvane::testing::PrivatePulseServer frozen;
    ASSERT_TRUE(frozen.ok());
    frozen.pactl("load-module module-null-sink sink_name=frozen");
    frozen.pause();
    for (const std::string& server : {"unix:" + silent.path(), frozen.address()}) {
        SCOPED_TRACE(server);
        TemporaryFolder folder("orvane-silent-sound-run");
        const std::string dir = shellQuoted(folder.path());
        auto run =
            runShell(startOrvane(dir, "PULSE_SERVER=" + shellQuoted(server) + " ", "timeout 20 ") +
                     "sleep 2; began=$(date +%s%N); kill -TERM $pid; wait $pid; "
                     "echo status=$? fast=$(( ($(date +%s%N) - began) < 3000000000 ))");
        EXPECT_EQ(run.output, "status=0 fast=1\n");
    }
}
