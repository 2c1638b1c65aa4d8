// ConfigSavedEvent alone, on virtual time.
#include "Orvane/session/ConfigSavedEvent.h"

#include <gtest/gtest.h>

#include "tests/support/ManualMainQueue.h"
#include "tests/support/RecordingTelemetry.h"

namespace orvane::testing {
namespace {

class ConfigSavedEventTest : public ::testing::Test {
  protected:
    // The queue is installed for the process, so it is removed before the next test installs its
    // own.
    void TearDown() override { main->uninstall(); }

    // The loopback address is what the event reports as local, with "ollama" as the preset. Only
    // the model differs between edits.
    static TranslationConfig local(std::string model) {
        return TranslationConfig{"http://127.0.0.1:11434/v1/chat/completions", "", std::move(model),
                                 TranslationConfig::WireFormat::openAICompatible};
    }
    std::size_t sent() const {
        return telemetry->propsOf(TelemetryEventName::apiConfigSaved).size();
    }

    std::shared_ptr<ManualMainQueue> main = ManualMainQueue::install();
    std::shared_ptr<RecordingTelemetry> telemetry = std::make_shared<RecordingTelemetry>();
};

TEST_F(ConfigSavedEventTest, aBurstOfEditsSendsOneEventAfterTheLastUsableOne) {
    ConfigSavedEvent event(telemetry);
    for (int i = 0; i < 5; ++i) {
        event.edited(local("m" + std::to_string(i)), true);
        main->advanceSeconds(0.5);
    }
    // 2.5 s have passed since the first edit but only 0.5 s since the last, so each edit must
    // restart the wait.
    EXPECT_EQ(sent(), 0u);
    main->advanceSeconds(0.7);  // 1.2 s after the last edit
    ASSERT_EQ(sent(), 1u);
    EXPECT_EQ(telemetry->propsOf(TelemetryEventName::apiConfigSaved)[0],
              (TelemetryProps{{"provider_preset", TelemetryValue::string("ollama")},
                              {"wire_format", TelemetryValue::string("openAICompatible")},
                              {"is_local", TelemetryValue::boolean(true)}}));
}

// Two ways to lose a pending event: the unusable "b" withdraws the one "a" had started, and the
// end of the block destroys the owner while "c" is still waiting.
TEST_F(ConfigSavedEventTest, anUnusableLastEditOrTheOwnersEndSendsNothing) {
    {
        ConfigSavedEvent event(telemetry);
        event.edited(local("a"), true);
        event.edited(local("b"), false);
        main->advanceSeconds(2);
        event.edited(local("c"), true);
    }
    // Runs past the time when "c" would have been sent, so a timer that outlived its owner would
    // show up here.
    main->advanceSeconds(2);
    EXPECT_EQ(sent(), 0u);
}

}  // namespace
}  // namespace orvane::testing
