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

// A running copy that holds the lock and does not answer (hung, or stopped): a later launch
// waits a few seconds for it, says so and exits, and a signal ends that wait at once.
TEST(RunningCopy, aCopyThatDoesNotAnswerIsWaitedForBriefly) {
    struct Case {
        const char* name;
        std::string meanwhile;
        std::string expected;
    };
    const Case cases[] = {
        {"left to wait", "", "status=1 bounded=1 said=1\n"},
        {"ended by a signal", "sleep 0.5; kill -TERM $pid; ", "status=0 bounded=1 said=0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder("orvane-hung-copy");
        const std::string dir = shellQuoted(folder.path());
        auto run =
            runShell("mkdir -m 700 " + dir + "/orvane; (exec 9>" + dir +
                     "/orvane/instance.lock; flock 9; exec sleep 15) & holder=$!; sleep 0.2; "
                     "began=$(date +%s%N); " +
                     orvaneEnvironment(dir) + "QT_QPA_PLATFORM=offscreen timeout 20 " +
                     orvaneExecutable() + " 2>" + dir + "/said & pid=$!; " + c.meanwhile +
                     "wait $pid; status=$?; "
                     "echo status=$status bounded=$(( ($(date +%s%N) - began) < 8000000000 )) "
                     "said=$(grep -c 'already running' " +
                     dir + "/said); kill $holder; wait $holder");
        EXPECT_EQ(run.output, c.expected);
    }
}

}  // namespace
}  // namespace orvane::testing
