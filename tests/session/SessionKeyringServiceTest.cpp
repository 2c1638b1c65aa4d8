// The API key through the controller to a Secret Service of the tests' own on a private bus,
// whose unlock prompt takes its time and which freezes and resumes. Each test runs in a process
// of its own, so it can point the process's session bus at its service.
#include <gtest/gtest.h>

#include "Orvane/session/SessionPreferences.h"
#include "platform/secrets/KeyringSecretStore.h"
#include "tests/session/support/ControllerFixture.h"
#include "tests/support/FakeSecretService.h"
#include "tests/support/ShellCommand.h"

namespace orvane::testing {
namespace {

using KeyState = TranslationConfigStore::KeyState;

class SessionKeyringServiceTest : public ControllerFixture {
  protected:
    std::shared_ptr<SessionController> launch() {
        auto services = fakeServices();
        services.keyring =
            secrets::KeyringSecretStore::connect(TranslationConfigStore::kKeyringSchema);
        EXPECT_NE(services.keyring, nullptr);
        controller = SessionController::create(services);
        return controller;
    }
    static void typeAndCommit(SessionController& session, const std::string& key) {
        TranslationConfig config = session.translationConfig();
        config.apiKey = key;
        session.setTranslationConfig(std::move(config));
        session.commitAPIKey();
    }
    // Runs the main queue, and its retry timers, until `done` holds (at most 30 s).
    bool runUntil(const std::function<bool()>& done) {
        for (int round = 0; round < 30; ++round) {
            if (main->runUntil(done, std::chrono::seconds(1))) {
                return true;
            }
            main->advance(TranslationConfigStore::kRetryDelay);
        }
        return done();
    }
    static bool settled(const SessionController& session) {
        return session.apiKeyState() == KeyState::settled;
    }
};

// A keyring that was slow (at its unlock prompt, or frozen) used to keep the first keystroke's
// key, or give the keyring up for the run and keep later keys for the session only.
TEST_F(SessionKeyringServiceTest, holdsExactlyTheLastKeyTypedThroughAPromptAndAFreeze) {
    FakeSecretService service({.locked = true, .promptSeconds = 2});
    ASSERT_TRUE(service.running()) << service.startProblem();
    service.becomeSessionBus();
    auto session = launch();
    ASSERT_TRUE(runUntil([&] { return settled(*session); }));
    session->setTranslationConfig(usableConfig());

    // The first key meets the unlock prompt; the person types on meanwhile.
    typeAndCommit(*session, "sk-1");
    ASSERT_TRUE(
        main->runUntil([&] { return session->apiKeyState() == KeyState::waitingForUnlock; }));
    typeAndCommit(*session, "sk-2");
    typeAndCommit(*session, "sk-3");
    ASSERT_TRUE(runUntil([&] { return settled(*session); }));
    EXPECT_EQ(
        service.secrets(),
        (std::map<std::string, std::string>{{TranslationConfigStore::kKeyringAccount, "sk-3"}}));

    // Then the keyring stops answering, and resumes.
    service.freeze();
    typeAndCommit(*session, "sk-4");
    ASSERT_TRUE(runUntil([&] { return session->apiKeyState() == KeyState::unanswered; }));
    const auto json = store->getBytes(prefs::kTranslationConfig).value_or(defaults::Bytes{});
    EXPECT_NE(std::string(json.begin(), json.end()).find("sk-4"), std::string::npos)
        << "kept in the file while the keyring is silent";
    typeAndCommit(*session, "sk-5");
    service.resume();
    ASSERT_TRUE(runUntil([&] { return settled(*session); }));
    EXPECT_EQ(
        service.secrets(),
        (std::map<std::string, std::string>{{TranslationConfigStore::kKeyringAccount, "sk-5"}}));
    const auto after = store->getBytes(prefs::kTranslationConfig).value_or(defaults::Bytes{});
    EXPECT_EQ(std::string(after.begin(), after.end()).find("sk-"), std::string::npos);

    // A later launch reads it.
    session.reset();
    auto relaunched = launch();
    ASSERT_TRUE(runUntil([&] { return settled(*relaunched); }));
    EXPECT_EQ(relaunched->translationConfig().apiKey, "sk-5");
}

TEST_F(SessionKeyringServiceTest, aKeyBehindADismissedPromptIsAskedForAgainOnRequest) {
    FakeSecretService service({.promptSeconds = 0.5, .dismissals = 1});
    ASSERT_TRUE(service.running()) << service.startProblem();
    service.becomeSessionBus();
    auto first = launch();
    ASSERT_TRUE(runUntil([&] { return settled(*first); }));
    first->setTranslationConfig(usableConfig());
    first->commitAPIKey();
    ASSERT_TRUE(runUntil([&] { return settled(*first); }));
    first.reset();
    controller.reset();

    // Locked now: the launch's read meets a prompt the person dismisses.
    ASSERT_EQ(runShell("DBUS_SESSION_BUS_ADDRESS=" + shellQuoted(service.address()) +
                       " timeout 10 dbus-send --session --print-reply "
                       "--dest=org.freedesktop.secrets /org/freedesktop/secrets "
                       "org.freedesktop.Secret.Service.Lock "
                       "array:objpath:/org/freedesktop/secrets/collection/login >/dev/null")
                  .exitStatus,
              0);
    auto dismissed = launch();
    ASSERT_TRUE(runUntil([&] { return dismissed->apiKeyState() == KeyState::notRead; }));
    EXPECT_EQ(dismissed->translationConfig().apiKey, "");
    EXPECT_EQ(service.secrets().at(TranslationConfigStore::kKeyringAccount), "sk-test");

    // The refusal was for that call: Enter in the key field asks again, and the person unlocks.
    dismissed->commitAPIKey();
    ASSERT_TRUE(runUntil([&] { return settled(*dismissed); }));
    EXPECT_EQ(dismissed->translationConfig().apiKey, "sk-test");
    EXPECT_FALSE(dismissed->needsAPIKeyHint());
}

}  // namespace
}  // namespace orvane::testing
