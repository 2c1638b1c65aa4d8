// The keyring store against a Secret Service of the tests' own on a private bus: one whose
// unlock prompt waits for the person, one whose prompt is dismissed, one that freezes. Each test
// runs in a process of its own, so it can point the process's session bus at its service.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <vector>

#include "platform/secrets/KeyringSecretStore.h"
#include "tests/support/FakeSecretService.h"

namespace orvane::secrets {
namespace {

using testing::FakeSecretService;
using Clock = std::chrono::steady_clock;

std::shared_ptr<KeyringSecretStore> connectTo(const FakeSecretService& service) {
    service.becomeSessionBus();
    return KeyringSecretStore::connect("org.orvane.test.Prompt");
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The 3 s limit used to dismiss an unlock prompt while the person typed their password, and
// the keyring was given up for the rest of the run.
TEST(KeyringPromptTest, waitsForThePersonAtAnUnlockPromptPastTheTimeLimit) {
    FakeSecretService service({.locked = true, .promptSeconds = 4.5});
    ASSERT_TRUE(service.running()) << service.startProblem();
    auto keyring = connectTo(service);
    ASSERT_NE(keyring, nullptr);
    std::mutex mutex;
    std::vector<bool> heard;
    keyring->setWaitingListener([&](bool waiting) {
        std::lock_guard lock(mutex);
        heard.push_back(waiting);
    });

    const auto start = Clock::now();
    const Status stored = keyring->store("account", "Orvane test", "sk-unlocked");
    ASSERT_TRUE(stored.ok()) << stored.error().description;
    EXPECT_GE(secondsSince(start), 4.0);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(service.secrets(), (std::map<std::string, std::string>{{"account", "sk-unlocked"}}));
    EXPECT_EQ(keyring->lookup("account").value(), std::optional<std::string>("sk-unlocked"));
}

TEST(KeyringPromptTest, aDismissedPromptRefusesThatCallOnly) {
    FakeSecretService service({.locked = true, .promptSeconds = 0.2, .dismissals = 1});
    ASSERT_TRUE(service.running()) << service.startProblem();
    auto keyring = connectTo(service);
    ASSERT_NE(keyring, nullptr);
    const Status dismissed = keyring->store("account", "Orvane test", "sk-1");
    ASSERT_FALSE(dismissed.ok());
    EXPECT_FALSE(isUnreachable(dismissed.error())) << dismissed.error().description;
    const Status again = keyring->store("account", "Orvane test", "sk-2");
    ASSERT_TRUE(again.ok()) << again.error().description;
    EXPECT_EQ(service.secrets(), (std::map<std::string, std::string>{{"account", "sk-2"}}));
}

TEST(KeyringPromptTest, aFrozenKeyringTimesOutAndIsAskedAgainWhenItResumes) {
    FakeSecretService service({});
    ASSERT_TRUE(service.running()) << service.startProblem();
    auto keyring = connectTo(service);
    ASSERT_NE(keyring, nullptr);
    service.freeze();
    const auto start = Clock::now();
    const Status frozen = keyring->store("account", "Orvane test", "sk-1");
    ASSERT_FALSE(frozen.ok());
    EXPECT_TRUE(isUnreachable(frozen.error())) << frozen.error().description;
    EXPECT_LT(secondsSince(start), 5.0) << "the time limit is 3 s";

    service.resume();
    const Status resumed = keyring->store("account", "Orvane test", "sk-2");
    ASSERT_TRUE(resumed.ok()) << resumed.error().description;
    // Whatever of the first call the service still ran when it resumed came before the second.
    EXPECT_EQ(service.secrets(), (std::map<std::string, std::string>{{"account", "sk-2"}}));
    EXPECT_EQ(keyring->lookup("account").value(), std::optional<std::string>("sk-2"));
}

}  // namespace
}  // namespace orvane::secrets
