#include <gtest/gtest.h>

#include "Orvane/session/ConfigUsability.h"
#include "Orvane/session/SessionPreferences.h"
#include "Orvane/session/SessionServices.h"
#include "platform/secrets/KeyringSecretStore.h"
#include "tests/session/support/ControllerFixture.h"
#include "tests/support/PrivateKeyring.h"

namespace orvane::testing {
namespace {

TranslationConfig withEndpoint(std::string endpoint, std::string key = "") {
    return TranslationConfig{std::move(endpoint), std::move(key), "m",
                             TranslationConfig::WireFormat::openAICompatible};
}

std::string storedJson(const defaults::KeyValueStore& store) {
    const auto bytes = store.getBytes(prefs::kTranslationConfig);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<absent>";
}

class SessionConfigTest : public ControllerFixture {};

TEST(ConfigUsabilityTest, needsAHostAndAKeyUnlessTheHostIsLoopbackByName) {
    struct Case {
        const char* endpoint;
        const char* key;
        bool usable;
    };
    const Case cases[] = {
        {"http://localhost:9/x", "", true},
        {"https://localhost", "", true},
        {" http://127.0.0.1:11434/v1/chat/completions \n", "", true},
        {"\u00a0https://api.example.com/v1\u3000", "k", true},
        {"http://LOCALHOST/x", "", false},
        {"http://[::1]:11434/v1", "", false},
        {"http://[::1]:11434/v1", "k", true},
        {"127.0.0.1", "", false},
        {"127.0.0.1", "k", false},
        {"", "k", false},
        {"https://api.example.com/v1", "  \t", false},
        {"https://api.example.com/v1", " sk ", true},
        {"file:///etc/passwd", "k", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isUsableTranslationConfig(withEndpoint(c.endpoint, c.key)), c.usable)
            << '"' << c.endpoint << "\" key \"" << c.key << '"';
    }
}

TEST_F(SessionConfigTest, apiKeyHintFollowsUsabilityAndRespectsOtherMessages) {
    const std::string hint = SessionController::kAPIKeyHintText;
    struct Case {
        bool usable;
        bool hintFlagBefore;
        std::optional<std::string> messageBefore;
        bool audioHint;
        bool hintFlagAfter;
        std::optional<std::string> messageAfter;
    };
    const std::vector<Case> cases = {
        {true, true, "Other", false, false, std::nullopt},  // the flag marks the hint as shown
        {true, false, hint, false, false, std::nullopt},
        {true, false, "Other", false, false, "Other"},
        {false, false, "", false, true, ""},  // an empty message still counts as a message
        {false, false, std::nullopt, true, true, std::nullopt},
        {false, false, std::nullopt, false, true, hint},
        {false, false, "Other", false, true, "Other"},
    };
    auto session = makeController();
    for (const Case& c : cases) {
        session->setNeedsAPIKeyHint(c.hintFlagBefore);
        session->setStatusMessage(c.messageBefore);
        session->setNeedsAudioPermissionHint(c.audioHint);
        session->setTranslationConfig(c.usable ? usableConfig()
                                               : withEndpoint("https://api.example.com/v1"));
        EXPECT_EQ(session->needsAPIKeyHint(), c.hintFlagAfter);
        EXPECT_EQ(session->statusMessage(), c.messageAfter);
    }
}

TEST_F(SessionConfigTest, aBurstOfEditsSendsOneEventDescribingTheLastUsableEdit) {
    auto session = makeController();
    for (int i = 0; i < 5; ++i) {
        session->setTranslationConfig(withEndpoint("http://127.0.0.1:11434/v1/chat/completions",
                                                   std::string(static_cast<std::size_t>(i), 'k')));
        main->advanceSeconds(0.5);
    }
    EXPECT_TRUE(telemetry->propsOf(TelemetryEventName::apiConfigSaved).empty());
    main->advanceSeconds(0.69);
    EXPECT_TRUE(telemetry->propsOf(TelemetryEventName::apiConfigSaved).empty());
    main->advanceSeconds(0.01);
    const auto events = telemetry->propsOf(TelemetryEventName::apiConfigSaved);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0],
              (TelemetryProps{{"provider_preset", TelemetryValue::string("ollama")},
                              {"wire_format", TelemetryValue::string("openAICompatible")},
                              {"is_local", TelemetryValue::boolean(true)}}));

    TranslationConfig anthropic{"https://api.anthropic.com/v1/messages", "sk-ant", "claude",
                                TranslationConfig::WireFormat::anthropicMessages};
    session->setTranslationConfig(anthropic);
    main->advanceSeconds(2);
    EXPECT_EQ(telemetry->propsOf(TelemetryEventName::apiConfigSaved).back(),
              (TelemetryProps{{"provider_preset", TelemetryValue::string("anthropic")},
                              {"wire_format", TelemetryValue::string("anthropicMessages")},
                              {"is_local", TelemetryValue::boolean(false)}}));
}

TEST_F(SessionConfigTest, anEditThatLeavesTheConfigUnusableCancelsThePendingEvent) {
    auto session = makeController();
    session->setStatusMessage(std::nullopt);
    session->setTranslationConfig(usableConfig());
    main->advanceSeconds(0.5);
    auto emptied = usableConfig();
    emptied.apiKey = "";
    session->setTranslationConfig(emptied);
    main->advanceSeconds(5);
    EXPECT_TRUE(telemetry->propsOf(TelemetryEventName::apiConfigSaved).empty());
    EXPECT_TRUE(session->needsAPIKeyHint());
    EXPECT_EQ(session->statusMessage(), SessionController::kAPIKeyHintText);
}

TEST_F(SessionConfigTest, withoutAKeyringTheKeyStaysInTheStoredJson) {
    makeController()->setTranslationConfig(usableConfig());
    EXPECT_EQ(storedJson(*store),
              R"({"endpointURL":"https://api.deepseek.com/v1/chat/completions","apiKey":"sk-test",)"
              R"("model":"deepseek-chat","wireFormat":"openAICompatible"})");
    EXPECT_EQ(makeController()->translationConfig(), usableConfig());
}

TEST_F(SessionConfigTest, withAKeyringTheJsonKeepsAnEmptyKeyAndTheKeyringTheKey) {
    keyring = std::make_shared<MemorySecretStore>();
    auto session = makeController();
    session->setTranslationConfig(usableConfig());
    auto renamed = usableConfig();
    renamed.model = "deepseek-reasoner";
    session->setTranslationConfig(renamed);  // same key: no second keyring write

    EXPECT_EQ(storedJson(*store),
              R"({"endpointURL":"https://api.deepseek.com/v1/chat/completions","apiKey":"",)"
              R"("model":"deepseek-reasoner","wireFormat":"openAICompatible"})");
    EXPECT_EQ(keyring->lookup(TranslationConfigStore::kKeyringAccount).value(),
              std::optional<std::string>("sk-test"));
    EXPECT_EQ(keyring->writes(), 1);
    EXPECT_EQ(makeController()->translationConfig(), renamed);

    // Clearing the key removes it from the keyring too.
    auto cleared = renamed;
    cleared.apiKey = "";
    controller->setTranslationConfig(cleared);
    EXPECT_EQ(keyring->lookup(TranslationConfigStore::kKeyringAccount).value(), std::nullopt);
}

// A lookup that failed at launch used to read as "no key", and the next edit of any field then
// deleted the key from the keyring.
TEST_F(SessionConfigTest, aFailedKeyringLookupAtLaunchLeavesTheStoredKeyAlone) {
    using Failure = MemorySecretStore::Failure;
    for (const Failure failure : {Failure::refused, Failure::unreachable}) {
        SCOPED_TRACE(failure == Failure::refused ? "refused" : "unreachable");
        keyring = std::make_shared<MemorySecretStore>();
        makeController()->setTranslationConfig(usableConfig());
        const int writes = keyring->writes();

        keyring->failLookups(failure);
        auto session = makeController();
        EXPECT_EQ(session->translationConfig().apiKey, "");
        auto renamed = usableConfig();
        renamed.apiKey = "";
        renamed.model = "deepseek-reasoner";
        session->setTranslationConfig(renamed);
        EXPECT_EQ(keyring->held(TranslationConfigStore::kKeyringAccount),
                  std::optional<std::string>("sk-test"));
        EXPECT_EQ(keyring->writes(), writes);
        EXPECT_EQ(storedJson(*store).find("sk-"), std::string::npos);

        keyring->failLookups(Failure::none);
        EXPECT_EQ(makeController()->translationConfig().apiKey, "sk-test");
    }
}

TEST_F(SessionConfigTest, aKeyTypedAfterAKeyringTimeOutGoesToTheFileForThatLaunch) {
    keyring = std::make_shared<MemorySecretStore>();
    keyring->failLookups(MemorySecretStore::Failure::unreachable);
    (void)store->setBytes(prefs::kTranslationConfig, [] {
        auto stored = usableConfig();
        stored.apiKey = "";
        const std::string json = stored.toJsonText();
        return defaults::Bytes(json.begin(), json.end());
    }());
    auto session = makeController();
    auto typed = usableConfig();
    typed.apiKey = "sk-new";
    session->setTranslationConfig(typed);
    // No keyring answered this launch: the key is kept as if there were none.
    EXPECT_EQ(keyring->writes(), 0);
    EXPECT_EQ(keyring->lookups(), 1);
    EXPECT_NE(storedJson(*store).find(R"("apiKey":"sk-new")"), std::string::npos);
    EXPECT_FALSE(session->apiKeyKeptForSessionOnly());
}

TEST_F(SessionConfigTest, aKeyringThatRefusesTheKeyKeepsItForThisSessionOnly) {
    keyring = std::make_shared<MemorySecretStore>();
    keyring->failWrites(MemorySecretStore::Failure::refused);
    auto session = makeController();
    int notified = 0;
    auto subscription = session->subscribe([&](SessionProperty property) {
        if (property == SessionProperty::translationConfig && session->apiKeyKeptForSessionOnly()) {
            ++notified;
        }
    });
    session->setTranslationConfig(usableConfig());
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(session->apiKeyKeptForSessionOnly());
    EXPECT_EQ(session->translationConfig().apiKey, "sk-test");
    EXPECT_TRUE(session->hasUsableTranslationConfig());
    auto renamed = usableConfig();
    renamed.model = "deepseek-reasoner";
    session->setTranslationConfig(renamed);
    EXPECT_TRUE(session->apiKeyKeptForSessionOnly());
    EXPECT_EQ(storedJson(*store).find("sk-test"), std::string::npos);
    EXPECT_EQ(keyring->writes(), 1);

    // Once the keyring takes the key again the warning goes.
    keyring->failWrites(MemorySecretStore::Failure::none);
    renamed.apiKey = "sk-other";
    session->setTranslationConfig(renamed);
    EXPECT_FALSE(session->apiKeyKeptForSessionOnly());
    EXPECT_EQ(keyring->held(TranslationConfigStore::kKeyringAccount),
              std::optional<std::string>("sk-other"));
    EXPECT_EQ(storedJson(*store).find("sk-other"), std::string::npos);
}

TEST_F(SessionConfigTest, aKeyLeftInTheFileMovesIntoAKeyringThatTakesIt) {
    makeController()->setTranslationConfig(usableConfig());  // no keyring at this launch
    using Failure = MemorySecretStore::Failure;
    for (const Failure failure : {Failure::refused, Failure::none}) {
        SCOPED_TRACE(failure == Failure::refused ? "refused" : "taken");
        keyring = std::make_shared<MemorySecretStore>();
        keyring->failWrites(failure);
        auto session = makeController();
        EXPECT_EQ(session->translationConfig().apiKey, "sk-test");
        auto renamed = usableConfig();
        renamed.model = "deepseek-reasoner";
        session->setTranslationConfig(renamed);
        session->setTranslationConfig(usableConfig());
        EXPECT_EQ(keyring->writes(), 1);  // offered once per launch
        EXPECT_FALSE(session->apiKeyKeptForSessionOnly());
        // A refused key stays where it was; a taken one leaves the file.
        EXPECT_EQ(storedJson(*store).find("sk-test") != std::string::npos,
                  failure == Failure::refused);
        EXPECT_EQ(makeController()->translationConfig().apiKey, "sk-test");
    }
}

TEST_F(SessionConfigTest, undecodableStoredConfigGivesTheDefaultAndStaysUntilSaved) {
    const defaults::Bytes garbage = {'{', '"', 'x'};
    (void)store->setBytes(prefs::kTranslationConfig, garbage);
    (void)store->setBytes("unrelated", garbage);
    auto session = makeController();
    EXPECT_EQ(session->translationConfig(), prefs::defaultTranslationConfig());
    EXPECT_EQ(store->getBytes(prefs::kTranslationConfig), garbage);
}

TEST_F(SessionConfigTest, keepsTheKeyInTheDesktopKeyringAcrossLaunches) {
    KEYRING_OR_SKIP();
    auto desktop = secrets::KeyringSecretStore::connect(TranslationConfigStore::kKeyringSchema);
    ASSERT_NE(desktop, nullptr);
    SessionDependencies services;
    auto launch = [&] {
        services.defaults = store;
        services.keyring =
            secrets::KeyringSecretStore::connect(TranslationConfigStore::kKeyringSchema);
        services.telemetry = telemetry;
        services.translator = translator;
        services.voice = voice;
        services.recorder = recorder;
        return SessionController::create(services);
    };

    launch()->setTranslationConfig(usableConfig());
    EXPECT_EQ(storedJson(*store).find("sk-test"), std::string::npos);
    EXPECT_EQ(desktop->lookup(TranslationConfigStore::kKeyringAccount).value(),
              std::optional<std::string>("sk-test"));

    auto relaunched = launch();
    EXPECT_EQ(relaunched->translationConfig(), usableConfig());
    EXPECT_FALSE(relaunched->needsAPIKeyHint());

    auto cleared = usableConfig();
    cleared.apiKey = "";
    relaunched->setTranslationConfig(cleared);
    EXPECT_EQ(desktop->lookup(TranslationConfigStore::kKeyringAccount).value(), std::nullopt);
}

TEST_F(SessionConfigTest, realServicesStartWithTheTelemetrySwitchStoredAndNothingElse) {
    auto session = SessionController::create(makeSessionDependencies(store));
    EXPECT_EQ(store->getBool(prefs::kTelemetryEnabled), true);
    EXPECT_FALSE(store->contains(prefs::kTranslationConfig));
    EXPECT_FALSE(store->contains(prefs::kFontSize));
    EXPECT_TRUE(session->telemetryEnabled());
    EXPECT_TRUE(session->needsAPIKeyHint());
}

}  // namespace
}  // namespace orvane::testing
