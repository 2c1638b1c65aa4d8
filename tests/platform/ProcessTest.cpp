#include "platform/process/Process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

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

}  // namespace
}  // namespace orvane
