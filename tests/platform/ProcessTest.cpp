#include "platform/process/Process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace orvane {
namespace {

using namespace std::chrono_literals;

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
