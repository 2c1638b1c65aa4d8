#include "platform/secrets/KeyringSecretStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/PrivateKeyring.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/SilentBus.h"
#include "tests/support/TemporaryFolder.h"

namespace orvane::secrets {
namespace {

// One account per process, so parallel test binaries never share a secret.
std::string uniqueAccount(const char* name) {
    return std::string(name) + "-" + std::to_string(::getpid());
}

TEST(KeyringSecretStoreTest, storesReplacesAndRemovesASecretInTheDesktopKeyring) {
    KEYRING_OR_SKIP();
    auto keyring = KeyringSecretStore::connect("org.orvane.test.Secrets");
    ASSERT_NE(keyring, nullptr);
    const std::string account = uniqueAccount("roundtrip");

    auto absent = keyring->lookup(account);
    ASSERT_TRUE(absent.ok()) << absent.error().description;
    EXPECT_EQ(absent.value(), std::nullopt);

    const Status first = keyring->store(account, "Orvane test", "sk-first");
    ASSERT_TRUE(first.ok()) << first.error().description;
    ASSERT_TRUE(keyring->store(account, "Orvane test", "sk-ÄÖÜ second").ok());
    EXPECT_EQ(keyring->lookup(account).value(), std::optional<std::string>("sk-ÄÖÜ second"));

    // A second connection (a later launch) sees the same secret; other accounts stay apart.
    auto later = KeyringSecretStore::connect("org.orvane.test.Secrets");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->lookup(account).value(), std::optional<std::string>("sk-ÄÖÜ second"));
    EXPECT_EQ(later->lookup(account + "-other").value(), std::nullopt);

    ASSERT_TRUE(keyring->remove(account).ok());
    EXPECT_EQ(keyring->lookup(account).value(), std::nullopt);
    EXPECT_TRUE(keyring->remove(account).ok());
}

TEST(KeyringSecretStoreTest, reportsNoKeyringWithoutASessionBus) {
    testing::ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "");
    testing::ScopedEnvironment runtime("XDG_RUNTIME_DIR", "/nonexistent-orvane-runtime");
    EXPECT_EQ(KeyringSecretStore::connect("org.orvane.test.Secrets"), nullptr);
}

// A session bus that accepts the connection and never answers used to hang the program at
// start-up, before any window and deaf to SIGTERM: the keyring is given up after its time limit.
TEST(KeyringSecretStoreTest, givesUpOnABusThatAcceptsAndNeverAnswers) {
    testing::SilentBus bus;
    ASSERT_TRUE(bus.listening());
    const auto probe =
        testing::runShell("DBUS_SESSION_BUS_ADDRESS=" + bus.address() + " timeout 30 " +
                          testing::shellQuoted(ORVANE_KEYRING_PROBE));
    ASSERT_EQ(probe.exitStatus, 0) << probe.output;
    double seconds = 0;
    char verdict[32] = {};
    ASSERT_EQ(std::sscanf(probe.output.c_str(), "no %31s %lf", verdict, &seconds), 2)
        << probe.output;
    EXPECT_STREQ(verdict, "keyring");
    EXPECT_LT(seconds, 5.0) << "the time limit is 3 s";
}

TEST(KeyringSecretStoreTest, theProbeFindsThePrivateKeyring) {
    KEYRING_OR_SKIP();
    const auto probe = testing::runShell(testing::shellQuoted(ORVANE_KEYRING_PROBE));
    EXPECT_EQ(probe.output.rfind("keyring ", 0), 0u) << probe.output;
}

// A locked keyring answers: storing in it is refused, which must not pass for "no keyring"
// (that would send the key into the preferences file). It runs on a keyring of its own, as
// locking the shared one would lock the other tests out.
TEST(KeyringSecretStoreTest, aLockedKeyringRefusesTheSecret) {
    KEYRING_OR_SKIP();
    testing::TemporaryFolder folder("orvane-locked-keyring");
    const std::string services = testing::shellQuoted(std::filesystem::path(ORVANE_SOURCE_DIR) /
                                                      "scripts" / "test-services");
    const std::string dir = testing::shellQuoted(folder / "services");
    const auto probe = testing::runShell(
        "eval \"$(" + services + " start " + dir + ")\" && timeout 30 " +
        testing::shellQuoted(ORVANE_KEYRING_PROBE) + " locked; " + services + " stop " + dir);
    EXPECT_EQ(probe.output, "refused\n");
}

}  // namespace
}  // namespace orvane::secrets
