/*
 * Checks what follows from a changed, stored or unreadable translation configuration: the key
 * hint, a delayed telemetry event, the JSON in the store and the message on the bar. One test
 * calls the usability predicate directly, while the others drive a controller, mostly over the
 * fixture's fake services. Controllers made in the same test share the fixture's store, so a
 * second one shows what a later launch would load. Delays run on the manual main queue, so a test
 * has to advance it before it looks for a delayed event.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Orvane/session/ConfigUsability.h"
#include "Orvane/session/SessionPreferences.h"
#include "Orvane/session/SessionServices.h"
#include "platform/defaults/JsonFileStore.h"
#include "tests/session/support/ControllerFixture.h"
#include "tests/support/TemporaryFolder.h"

namespace orvane::testing {
namespace {

// Fixes the model and wire format so that usability varies with the endpoint and key alone.
TranslationConfig withEndpoint(std::string endpoint, std::string key = "") {
    return TranslationConfig{std::move(endpoint), std::move(key), "m",
                             TranslationConfig::WireFormat::openAICompatible};
}

// The marker keeps a missing entry apart from one stored with empty bytes.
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
    // A usable config clears the flag, and clears the message if the flag was set or the text is
    // the hint itself; that is why "Other" goes in the first row and stays in the third. An
    // unusable config sets the flag in all four rows, but writes the hint only where there is
    // neither a message nor an audio permission hint.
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
        // Comes last because this setter re-evaluates the hint from the three values set above;
        // one controller serves all rows, so each row must set them anew.
        session->setTranslationConfig(c.usable ? usableConfig()
                                               : withEndpoint("https://api.example.com/v1"));
        EXPECT_EQ(session->needsAPIKeyHint(), c.hintFlagAfter);
        EXPECT_EQ(session->statusMessage(), c.messageAfter);
    }
}

TEST_F(SessionConfigTest, aBurstOfEditsSendsOneEventDescribingTheLastUsableEdit) {
    auto session = makeController();
    // The keys run from empty to "kkkk"; even the empty one is usable because the host is
    // loopback. Edits are 0.5 s apart, less than the event's delay, so each one restarts the wait.
    for (int i = 0; i < 5; ++i) {
        session->setTranslationConfig(withEndpoint("http://127.0.0.1:11434/v1/chat/completions",
                                                   std::string(static_cast<std::size_t>(i), 'k')));
        main->advanceSeconds(0.5);
    }
    EXPECT_TRUE(telemetry->propsOf(TelemetryEventName::apiConfigSaved).empty());
    // The loop already let 0.5 s pass after the last edit, so this reaches 1.19 s and the next
    // step 1.20 s, which is when the event is due.
    main->advanceSeconds(0.69);
    EXPECT_TRUE(telemetry->propsOf(TelemetryEventName::apiConfigSaved).empty());
    main->advanceSeconds(0.01);
    const auto events = telemetry->propsOf(TelemetryEventName::apiConfigSaved);
    ASSERT_EQ(events.size(), 1u);
    // The whole map is compared, so an added property, such as the endpoint or the key, would fail
    // the test.
    EXPECT_EQ(events[0],
              (TelemetryProps{{"provider_preset", TelemetryValue::string("ollama")},
                              {"wire_format", TelemetryValue::string("openAICompatible")},
                              {"is_local", TelemetryValue::boolean(true)}}));

    TranslationConfig anthropic{"https://api.anthropic.com/v1/messages", "sk-ant", "claude",
                                TranslationConfig::WireFormat::anthropicMessages};
    session->setTranslationConfig(anthropic);
    main->advanceSeconds(2);
    // The first event is still in the list, so the new one is the last entry.
    EXPECT_EQ(telemetry->propsOf(TelemetryEventName::apiConfigSaved).back(),
              (TelemetryProps{{"provider_preset", TelemetryValue::string("anthropic")},
                              {"wire_format", TelemetryValue::string("anthropicMessages")},
                              {"is_local", TelemetryValue::boolean(false)}}));
}

TEST_F(SessionConfigTest, anEditThatLeavesTheConfigUnusableCancelsThePendingEvent) {
    auto session = makeController();
    session->setStatusMessage(std::nullopt);
    session->setTranslationConfig(usableConfig());
    // Stops well short of the 1.2 s delay, so the first edit's event is still pending when the key
    // is emptied.
    main->advanceSeconds(0.5);
    auto emptied = usableConfig();
    emptied.apiKey = "";
    session->setTranslationConfig(emptied);
    // Far past the delay of both edits: the second edit must drop the pending event and must not
    // schedule one of its own.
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
    // The new controller decodes what the first one wrote, so this checks the round trip as well
    // as the exact text above.
    EXPECT_EQ(makeController()->translationConfig(), usableConfig());
}

TEST_F(SessionConfigTest, undecodableStoredConfigGivesTheDefaultAndStaysUntilSaved) {
    // A JSON object cut off inside its first key, so decoding must fail.
    const defaults::Bytes garbage = {'{', '"', 'x'};
    (void)store->setBytes(prefs::kTranslationConfig, garbage);
    (void)store->setBytes("unrelated", garbage);
    auto session = makeController();
    EXPECT_EQ(session->translationConfig(), prefs::defaultTranslationConfig());
    // Loading falls back to the default in memory only; the stored bytes are left as they were
    // until a config is saved.
    EXPECT_EQ(store->getBytes(prefs::kTranslationConfig), garbage);
}

// Preferences that could not be read or saved were told only on standard error: settings typed
// in were gone after a restart without a word.
TEST_F(SessionConfigTest, preferencesThatCannotBeReadOrSavedAreToldOnTheBarOnce) {
    TemporaryFolder root("orvane-session-prefs");
    const std::filesystem::path file = root / "orvane/preferences.json";
    std::filesystem::create_directories(file.parent_path());
    // The array and object are never closed, so the file is not valid JSON. The temporary stream
    // closes at the end of this statement, which puts the text on disk before the store opens the
    // file.
    std::ofstream(file) << "{\"orvane.pref.fontSize\": [";
    auto services = fakeServices();
    ::testing::internal::CaptureStderr();
    // Replaces the fixture's store in the local copy of the services, so the controller meets a
    // real file.
    services.defaults = std::make_shared<defaults::JsonFileStore>(file);
    auto session = SessionController::create(services);
    const auto setAside = session->statusMessage();
    ASSERT_TRUE(setAside.has_value());
    EXPECT_NE(setAside->find("started with default settings"), std::string::npos) << *setAside;
    // The message must name the copy set aside, whose name is the original path followed by
    // ".corrupt-" and a suffix not checked here.
    EXPECT_NE(setAside->find(file.string() + ".corrupt-"), std::string::npos) << *setAside;
    EXPECT_EQ(session->preferencesProblem(), setAside);
    EXPECT_EQ(session->fontSize(), prefs::kDefaultFontSize);

    // The person dismisses it; later a change cannot be saved (the folder is gone).
    session->setStatusMessage(std::nullopt);
    std::filesystem::remove_all(file.parent_path());
    session->setFontSize(20);
    // The message about a failed save is looked for only after the queue has run, not straight
    // after the setter.
    main->runUntilIdle();
    const auto unsaved = session->statusMessage();
    ASSERT_TRUE(unsaved.has_value());
    EXPECT_NE(unsaved->find("cannot save its settings"), std::string::npos) << *unsaved;
    EXPECT_NE(unsaved->find(file.parent_path().string()), std::string::npos) << *unsaved;
    EXPECT_EQ(session->preferencesProblem(), unsaved);

    // Told once: the next failed change leaves the dismissed banner alone.
    session->setStatusMessage(std::nullopt);
    session->setFontSize(21);
    main->runUntilIdle();
    EXPECT_EQ(session->statusMessage(), std::nullopt);
    // The problem stays readable here after the banner is dismissed, so the two values may differ
    // from now on.
    EXPECT_EQ(session->preferencesProblem(), unsaved);
    ::testing::internal::GetCapturedStderr();
}

TEST_F(SessionConfigTest, realServicesStartWithTheTelemetrySwitchStoredAndNothingElse) {
    // Takes the real dependencies in place of the fakes but keeps the fixture's store, so whatever
    // they write at launch can be seen below.
    auto session = SessionController::create(makeSessionDependencies(store));
    EXPECT_EQ(store->getBool(prefs::kTelemetryEnabled), true);
    EXPECT_FALSE(store->contains(prefs::kTranslationConfig));
    EXPECT_FALSE(store->contains(prefs::kFontSize));
    EXPECT_TRUE(session->telemetryEnabled());
    // The default config has an empty key and its host is not loopback, so a first launch asks for
    // a key.
    EXPECT_TRUE(session->needsAPIKeyHint());
}

}  // namespace
}  // namespace orvane::testing
