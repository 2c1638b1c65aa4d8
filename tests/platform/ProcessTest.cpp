#include "platform/process/Process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/BecomesTrue.h"
#include "tests/support/TemporaryFolder.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

// Gone, or ended and waiting for a parent to reap it.
bool hasEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    const auto state = line.rfind(')');
    return state != std::string::npos && line.compare(state, 3, ") Z") == 0;
}

TEST(Process, givesTheExitStatusWithOrWithoutATimeLimit) {
    const auto plain = process::run("/bin/sh", {"-c", "exit 3"});
    ASSERT_TRUE(plain.ok()) << plain.error().description;
    EXPECT_EQ(plain.value(), 3);

    const auto limited = process::run("/bin/sh", {"-c", "exit 4"}, {.timeout = 60s});
    ASSERT_TRUE(limited.ok()) << limited.error().description;
    EXPECT_EQ(limited.value(), 4);
}

TEST(Process, failsWithTheLaunchErrorForAMissingProgram) {
    const auto missing = process::run("/nonexistent/orvane-helper", {}, {.timeout = 60s});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ENOENT);
}

TEST(Process, stopsAProgramThatOutlivesItsTimeLimit) {
    const auto hung = process::run("/bin/sleep", {"600"}, {.timeout = 100ms});
    ASSERT_FALSE(hung.ok());
    EXPECT_EQ(hung.error().code, ETIMEDOUT);
    EXPECT_EQ(hung.error().domain, "NSPOSIXErrorDomain");
}

// What a program of its own group starts ends with it: at its time limit, and when it exits
// leaving a child behind. A lifeline reads end-of-file only once the wait is over.
TEST(Process, aProgramsOwnGroupEndsWithItAndItsLifelineHoldsUntilTheWaitEnds) {
    testing::TemporaryFolder folder("orvane-process-group");
    const struct {
        const char* name;
        const char* script;
        std::optional<std::chrono::milliseconds> timeout;
    } cases[] = {
        {"timed out", "sleep 600 & echo $! >\"$0\"; wait", 200ms},
        {"exited", "sleep 600 & echo $! >\"$0\"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pidFile = (folder / c.name).string();
        (void)process::run("/bin/sh", {"-c", c.script, pidFile},
                           {.timeout = c.timeout, .ownProcessGroup = true});
        std::ifstream file(pidFile);
        pid_t left = 0;
        ASSERT_TRUE(file >> left);
        EXPECT_TRUE(testing::becomesTrue([&] { return hasEnded(left); }, 2s));
    }

    // The program waits for its input to end: with a lifeline only the time limit ends it.
    const auto held = process::run("/bin/sh", {"-c", "cat >/dev/null; exit 5"},
                                   {.timeout = 300ms, .lifeline = true});
    ASSERT_FALSE(held.ok());
    EXPECT_EQ(held.error().code, ETIMEDOUT);
}

TEST(Process, collectsTheProgramsMessagesWhenAsked) {
    std::string said = "stale";
    const auto failed = process::run("/bin/sh", {"-c", "echo one; printf 'two\\n' >&2; exit 2"},
                                     {.messages = &said});
    ASSERT_TRUE(failed.ok());
    EXPECT_EQ(failed.value(), 2);
    EXPECT_EQ(said, "one\ntwo\n");

    const auto quiet = process::run("/bin/true", {}, {.messages = &said});
    ASSERT_TRUE(quiet.ok());
    EXPECT_EQ(said, "");
}

TEST(Process, aStartedProgramReadsTheInputHandedToItLater) {
    std::string said;
    auto started = process::start("/bin/sh", {"-c", "cat; echo done"}, {.messages = &said});
    ASSERT_TRUE(started.ok()) << started.error().description;
    started.value().finishInput("first\nsecond\n");
    const auto exit = started.value().wait();
    ASSERT_TRUE(exit.ok());
    EXPECT_EQ(exit.value(), 0);
    EXPECT_EQ(said, "first\nsecond\ndone\n");

    // Input for a program that has already ended is dropped, and never ends ours.
    auto gone = process::start("/bin/sh", {"-c", "exit 5"});
    ASSERT_TRUE(gone.ok());
    std::this_thread::sleep_for(100ms);
    gone.value().finishInput(std::string(1 << 20, 'x'));
    EXPECT_EQ(gone.value().wait().value(), 5);

    const auto missing = process::start("/nonexistent/orvane-helper", {});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ENOENT);
}

}  // namespace
}  // namespace orvane
