#include <gtest/gtest.h>

#include "tests/app/OrvaneProcess.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TemporaryFolder.h"

namespace orvane::testing {
namespace {

// A second launch used to start a second complete program: both captured, recorded and wrote
// the one preferences file. It now hands over to the running copy and exits at once, while the
// benchmark still runs beside it.
TEST(RunningCopy, aSecondLaunchHandsOverToTheRunningCopyAndTheBenchmarkRunsBeside) {
    TemporaryFolder folder("orvane-copies");
    const std::string dir = shellQuoted(folder.path());
    const std::string again = orvaneEnvironment(dir) + "QT_QPA_PLATFORM=offscreen timeout 10 " +
                              orvaneExecutable() + " 2>&1";
    auto run = runShell(startOrvane(dir, "", "timeout 30 ") + awaitRunningCopy(dir) +
                        "began=$(date +%s%N); " + again +
                        "; echo second=$? fast=$(( ($(date +%s%N) - began) < 3000000000 )); " +
                        orvaneEnvironment(dir) + "timeout 10 " + orvaneExecutable() +
                        " --benchmark >/dev/null 2>&1; echo benchmark=$?; "
                        "kill -0 $pid && echo first=running; stat -c %a " +
                        dir + "/orvane; kill -TERM $pid; wait $pid; echo first=$?");
    EXPECT_EQ(run.output, "second=0 fast=1\nbenchmark=2\nfirst=running\n700\nfirst=0\n");
}

// A copy that was killed leaves its lock file and socket behind: the next launch must run, not
// hand over to a copy that is gone, and later launches must reach it.
TEST(RunningCopy, aCopyThatWasKilledDoesNotBlockTheNextLaunch) {
    TemporaryFolder folder("orvane-killed-copy");
    const std::string dir = shellQuoted(folder.path());
    auto run = runShell(
        startOrvane(dir) + awaitRunningCopy(dir) + "kill -KILL $pid; wait $pid 2>/dev/null; [ -S " +
        dir + "/orvane/instance.socket ] && echo left=socket; " +
        startOrvane(dir, "", "timeout 30 ") + "sleep 1; " + orvaneEnvironment(dir) +
        "QT_QPA_PLATFORM=offscreen timeout 10 " + orvaneExecutable() +
        " >/dev/null 2>&1; echo second=$?; "
        "kill -0 $pid && echo next=running; kill -TERM $pid; wait $pid; echo next=$?");
    EXPECT_EQ(run.output, "left=socket\nsecond=0\nnext=running\nnext=0\n");
}

}  // namespace
}  // namespace orvane::testing
