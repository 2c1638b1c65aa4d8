#include <gtest/gtest.h>

#include "Orvane/session/SessionPreferences.h"
#include "platform/secrets/KeyringSecretStore.h"
#include "tests/session/support/ControllerFixture.h"
#include "tests/support/PrivateKeyring.h"

namespace orvane::testing {
namespace {

using KeyState = TranslationConfigStore::KeyState;
using Failure = MemorySecretStore::Failure;
constexpr const char* kAccount = TranslationConfigStore::kKeyringAccount;

std::string storedJson(const defaults::KeyValueStore& store) {
    const auto bytes = store.getBytes(prefs::kTranslationConfig);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<absent>";
}

bool jsonHoldsKey(const defaults::KeyValueStore& store, const std::string& key) {
    return storedJson(store).find("\"apiKey\":\"" + key + "\"") != std::string::npos;
}

class SessionKeyringTest : public ControllerFixture {
  protected:
    void SetUp() override { keyring = std::make_shared<MemorySecretStore>(); }
    void TearDown() override {
        keyring->release();
        ControllerFixture::TearDown();
    }

    // Lets the keyring's queue answer and the main queue hear of it.
    void settle(SessionController& session) {
        ASSERT_TRUE(main->runUntil([&] {
            const KeyState state = session.apiKeyState();
            return state != KeyState::reading && state != KeyState::writing &&
                   state != KeyState::waitingForUnlock;
        }));
    }
    static void typeKey(SessionController& session, const std::string& key) {
        TranslationConfig config = session.translationConfig();
        config.apiKey = key;
        session.setTranslationConfig(std::move(config));
    }
    void storeJsonWithoutKey() {
        auto stored = usableConfig();
        stored.apiKey = "";
        const std::string json = stored.toJsonText();
        (void)store->setBytes(prefs::kTranslationConfig, defaults::Bytes(json.begin(), json.end()));
    }
};

TEST_F(SessionKeyringTest, theJsonKeepsAnEmptyKeyAndTheKeyringTheKey) {
    auto session = makeController();
    settle(*session);
    session->setTranslationConfig(usableConfig());
    session->commitAPIKey();
    settle(*session);
    auto renamed = usableConfig();
    renamed.model = "deepseek-reasoner";
    session->setTranslationConfig(renamed);  // same key: no second keyring write
    settle(*session);

    EXPECT_EQ(storedJson(*store),
              R"({"endpointURL":"https://api.deepseek.com/v1/chat/completions","apiKey":"",)"
              R"("model":"deepseek-reasoner","wireFormat":"openAICompatible"})");
    EXPECT_EQ(keyring->held(kAccount), std::optional<std::string>("sk-test"));
    EXPECT_EQ(keyring->writes(), 1);
    auto relaunched = makeController();
    settle(*relaunched);
    EXPECT_EQ(relaunched->translationConfig(), renamed);

    // Clearing the key removes it from the keyring too.
    typeKey(*relaunched, "");
    relaunched->commitAPIKey();
    settle(*relaunched);
    EXPECT_EQ(keyring->held(kAccount), std::nullopt);
}

// Every keystroke used to store the key in the keyring on the main thread, each call waiting up
// to 3 s; a keyring slow to answer then kept the key's first character.
TEST_F(SessionKeyringTest, onlyTheNewestKeyIsWrittenOnceThePersonIsDone) {
    auto session = makeController();
    settle(*session);
    for (const char* typed : {"s", "sk", "sk-1"}) {
        typeKey(*session, typed);
        main->advanceSeconds(0.5);
    }
    EXPECT_EQ(keyring->writes(), 0);
    EXPECT_EQ(session->apiKeyState(), KeyState::writing);
    main->advance(TranslationConfigStore::kKeyPause);  // a pause after the last keystroke
    settle(*session);
    EXPECT_EQ(keyring->written(), std::vector<std::string>{"sk-1"});

    // A keyring that takes its time: the main queue goes on, and of the keys committed while a
    // write is under way only the newest follows it.
    keyring->hold();
    typeKey(*session, "sk-2");
    session->commitAPIKey();
    ASSERT_TRUE(main->runUntil([&] { return keyring->waiting() == 1; }));
    for (const char* typed : {"sk-3", "sk-4", "sk-5"}) {
        typeKey(*session, typed);
        session->commitAPIKey();
    }
    EXPECT_EQ(session->translationConfig().apiKey, "sk-5");
    EXPECT_TRUE(session->hasUsableTranslationConfig());
    keyring->release();
    settle(*session);
    EXPECT_EQ(keyring->written(), (std::vector<std::string>{"sk-1", "sk-2", "sk-5"}));
    EXPECT_EQ(keyring->held(kAccount), std::optional<std::string>("sk-5"));
    EXPECT_EQ(session->apiKeyState(), KeyState::settled);
    EXPECT_FALSE(jsonHoldsKey(*store, "sk-5"));
}

// A locked keyring's unlock prompt used to be dismissed after 3 s and the keyring given up for
// the run: the stored key was never read, and every translation asked for a key.
TEST_F(SessionKeyringTest, aKeyReadBehindAnUnlockPromptArrivesWhenThePersonUnlocks) {
    (void)keyring->store(kAccount, "", "sk-test");
    storeJsonWithoutKey();
    const int writes = keyring->writes();
    keyring->hold(true);
    auto session = makeController();
    ASSERT_TRUE(
        main->runUntil([&] { return session->apiKeyState() == KeyState::waitingForUnlock; }));
    EXPECT_EQ(session->translationConfig().apiKey, "");
    EXPECT_TRUE(session->needsAPIKeyHint());

    keyring->release();
    settle(*session);
    EXPECT_EQ(session->apiKeyState(), KeyState::settled);
    EXPECT_EQ(session->translationConfig(), usableConfig());
    EXPECT_FALSE(session->needsAPIKeyHint());
    EXPECT_EQ(keyring->writes(), writes);  // read, not written back
    EXPECT_FALSE(jsonHoldsKey(*store, "sk-test"));
}

TEST_F(SessionKeyringTest, aKeyTypedWhileTheLaunchLookupWaitsWinsOverTheStoredOne) {
    (void)keyring->store(kAccount, "", "sk-old");
    storeJsonWithoutKey();
    keyring->hold(true);
    auto session = makeController();
    ASSERT_TRUE(main->runUntil([&] { return keyring->waiting() == 1; }));
    typeKey(*session, "sk-new");
    session->commitAPIKey();
    keyring->release();
    settle(*session);
    EXPECT_EQ(session->translationConfig().apiKey, "sk-new");
    EXPECT_EQ(keyring->held(kAccount), std::optional<std::string>("sk-new"));
}

// A lookup that failed at launch used to read as "no key", and the next edit of any field then
// deleted the key from the keyring.
TEST_F(SessionKeyringTest, aFailedLookupAtLaunchLeavesTheStoredKeyAlone) {
    for (const Failure failure : {Failure::refused, Failure::unreachable}) {
        SCOPED_TRACE(failure == Failure::refused ? "refused" : "unreachable");
        keyring = std::make_shared<MemorySecretStore>();
        (void)keyring->store(kAccount, "", "sk-test");
        storeJsonWithoutKey();
        const int writes = keyring->writes();

        keyring->failLookups(failure);
        auto session = makeController();
        settle(*session);
        EXPECT_EQ(session->apiKeyState(),
                  failure == Failure::refused ? KeyState::notRead : KeyState::unanswered);
        EXPECT_EQ(session->translationConfig().apiKey, "");
        auto renamed = usableConfig();
        renamed.apiKey = "";
        renamed.model = "deepseek-reasoner";
        session->setTranslationConfig(renamed);
        session->commitAPIKey();
        settle(*session);
        EXPECT_EQ(keyring->held(kAccount), std::optional<std::string>("sk-test"));
        EXPECT_EQ(keyring->writes(), writes);
        EXPECT_FALSE(jsonHoldsKey(*store, "sk-test"));

        // A keyring that answers again is asked again; a refusal was for that call only.
        keyring->failLookups(Failure::none);
        main->advance(TranslationConfigStore::kRetryDelay);
        auto relaunched = makeController();
        settle(*relaunched);
        EXPECT_EQ(relaunched->translationConfig().apiKey, "sk-test");
        if (failure == Failure::unreachable) {
            settle(*session);
            EXPECT_EQ(session->translationConfig().apiKey, "sk-test");
        }
    }
}

TEST_F(SessionKeyringTest, aKeyTheKeyringDoesNotTakeStaysInTheFileUntilItDoes) {
    keyring->failWrites(Failure::unreachable);
    auto session = makeController();
    settle(*session);
    typeKey(*session, "sk-new");
    session->commitAPIKey();
    settle(*session);
    EXPECT_EQ(session->apiKeyState(), KeyState::unanswered);
    EXPECT_TRUE(jsonHoldsKey(*store, "sk-new"));
    EXPECT_FALSE(session->apiKeyKeptForSessionOnly());

    keyring->failWrites(Failure::none);
    main->advance(TranslationConfigStore::kRetryDelay);
    settle(*session);
    EXPECT_EQ(session->apiKeyState(), KeyState::settled);
    EXPECT_EQ(keyring->held(kAccount), std::optional<std::string>("sk-new"));
    EXPECT_FALSE(jsonHoldsKey(*store, "sk-new"));
}

TEST_F(SessionKeyringTest, aKeyTheKeyringRefusesIsKeptForThisSessionOnly) {
    keyring->failWrites(Failure::refused);
    auto session = makeController();
    settle(*session);
    int notified = 0;
    auto subscription = session->subscribe([&](SessionProperty property) {
        if (property == SessionProperty::translationConfig && session->apiKeyKeptForSessionOnly()) {
            ++notified;
        }
    });
    session->setTranslationConfig(usableConfig());
    session->commitAPIKey();
    settle(*session);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(session->apiKeyKeptForSessionOnly());
    EXPECT_EQ(session->translationConfig().apiKey, "sk-test");
    EXPECT_TRUE(session->hasUsableTranslationConfig());
    auto renamed = usableConfig();
    renamed.model = "deepseek-reasoner";
    session->setTranslationConfig(renamed);
    EXPECT_TRUE(session->apiKeyKeptForSessionOnly());
    EXPECT_FALSE(jsonHoldsKey(*store, "sk-test"));
    EXPECT_EQ(keyring->writes(), 1);
    session->commitAPIKey();  // asked again, refused again
    settle(*session);
    EXPECT_EQ(keyring->writes(), 2);
    EXPECT_TRUE(session->apiKeyKeptForSessionOnly());

    // Once the keyring takes the key again the warning goes.
    keyring->failWrites(Failure::none);
    typeKey(*session, "sk-other");
    session->commitAPIKey();
    settle(*session);
    EXPECT_FALSE(session->apiKeyKeptForSessionOnly());
    EXPECT_EQ(keyring->held(kAccount), std::optional<std::string>("sk-other"));
    EXPECT_FALSE(jsonHoldsKey(*store, "sk-other"));
}

TEST_F(SessionKeyringTest, aKeyLeftInTheFileMovesIntoAKeyringThatTakesIt) {
    for (const Failure failure : {Failure::refused, Failure::none}) {
        SCOPED_TRACE(failure == Failure::refused ? "refused" : "taken");
        keyring = nullptr;
        makeController()->setTranslationConfig(usableConfig());  // no keyring at this launch
        keyring = std::make_shared<MemorySecretStore>();
        keyring->failWrites(failure);
        auto session = makeController();
        EXPECT_EQ(session->translationConfig().apiKey, "sk-test");
        auto renamed = usableConfig();
        renamed.model = "deepseek-reasoner";
        session->setTranslationConfig(renamed);
        session->setTranslationConfig(usableConfig());
        settle(*session);
        EXPECT_EQ(keyring->writes(), 1);  // offered once per launch
        EXPECT_FALSE(session->apiKeyKeptForSessionOnly());
        // A refused key stays where it was; a taken one leaves the file.
        EXPECT_EQ(jsonHoldsKey(*store, "sk-test"), failure == Failure::refused);
        auto relaunched = makeController();
        settle(*relaunched);
        EXPECT_EQ(relaunched->translationConfig().apiKey, "sk-test");
    }
}

// Quitting while the keyring sat on the newest key lost it: the file keeps it for the next launch.
TEST_F(SessionKeyringTest, quittingBeforeTheKeyringTakesTheKeyKeepsItInTheFile) {
    auto session = makeController();
    settle(*session);
    keyring->hold();
    typeKey(*session, "sk-late");
    session->cleanupResources();  // commits, waits a bounded while, and gives up
    EXPECT_TRUE(jsonHoldsKey(*store, "sk-late"));
    keyring->release();
    controller.reset();
    session.reset();
    auto relaunched = makeController();
    EXPECT_EQ(relaunched->translationConfig().apiKey, "sk-late");
}

TEST_F(SessionKeyringTest, keepsTheKeyInTheDesktopKeyringAcrossLaunches) {
    KEYRING_OR_SKIP();
    auto launch = [&] {
        auto services = fakeServices();
        services.keyring =
            secrets::KeyringSecretStore::connect(TranslationConfigStore::kKeyringSchema);
        return SessionController::create(services);
    };
    auto desktop = secrets::KeyringSecretStore::connect(TranslationConfigStore::kKeyringSchema);
    ASSERT_NE(desktop, nullptr);

    auto first = launch();
    settle(*first);
    first->setTranslationConfig(usableConfig());
    first->commitAPIKey();
    settle(*first);
    EXPECT_FALSE(jsonHoldsKey(*store, "sk-test"));
    EXPECT_EQ(desktop->lookup(kAccount).value(), std::optional<std::string>("sk-test"));

    auto relaunched = launch();
    settle(*relaunched);
    EXPECT_EQ(relaunched->translationConfig(), usableConfig());
    EXPECT_FALSE(relaunched->needsAPIKeyHint());

    typeKey(*relaunched, "");
    relaunched->commitAPIKey();
    settle(*relaunched);
    EXPECT_EQ(desktop->lookup(kAccount).value(), std::nullopt);
}

}  // namespace
}  // namespace orvane::testing
