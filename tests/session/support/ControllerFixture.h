/*
 * Builds a SessionController from fakes and recorders and keeps a handle on each, so that a test
 * can feed it input and inspect what it did. A test sets up the fakes, calls makeController or
 * makeConfiguredController, then moves the installed main queue forward by hand. Taps and
 * microphones are made only when the controller asks for them and are collected in the order they
 * were made. A derived fixture can pass its own translator to fakeServices and create the
 * controller itself.
 */
#pragma once
// A SessionController on virtual time with fakes for every service it talks to.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Orvane/session/SessionController.h"
#include "platform/defaults/MemoryStore.h"
#include "tests/session/support/FakeCapture.h"
#include "tests/session/support/FakeRecorder.h"
#include "tests/session/support/FakeTranslator.h"
#include "tests/support/ManualMainQueue.h"
#include "tests/support/MemorySecretStore.h"
#include "tests/support/RecordingTelemetry.h"
#include "tests/support/RecordingVoice.h"

namespace orvane {

// Reaches the run state that the capture lifecycle owns.
struct SessionControllerTestAccess {
    // Starts a run's state at the current time without starting any capture, for tests that need
    // only the counts and flags of a run.
    static void beginRun(SessionController& controller) {
        controller.resetRunState(dispatch::now());
    }
};

namespace testing {

// A MemoryStore that counts the writes of each key.
class CountingStore final : public defaults::MemoryStore {
  public:
    Status setValue(std::string_view key, defaults::Value value) override {
        // Counts before the write is made, so a write that fails is counted too. A key's count
        // starts at zero on its first use.
        ++writes[std::string(key)];
        return MemoryStore::setValue(key, std::move(value));
    }
    std::map<std::string, int> writes;
};

class ControllerFixture : public ::testing::Test {
  protected:
    void TearDown() override {
        // Releases the fixture's controller while the main queue is still installed and the fakes
        // are alive. Members of a derived fixture are destroyed before those of this class, so
        // leaving this to the destructor would be too late for them.
        controller.reset();
        main->uninstall();
    }

    // The fixture's fakes, with `translator` in place of the fake when given.
    SessionDependencies fakeServices(std::shared_ptr<Translator> otherTranslator = nullptr) {
        SessionDependencies services;
        // The services get copies of these pointers. A test that replaces a fake or sets keyring
        // must do so before this call, or the controller keeps the old one.
        services.defaults = store;
        services.keyring = keyring;
        services.telemetry = telemetry;
        services.translator = otherTranslator ? otherTranslator : translator;
        services.voice = voice;
        services.recorder = recorder;
        services.engines = engines;
        services.permissions = permissions;
        // The factories capture the fixture, so the controller must not call them once the fixture
        // is gone. The fixture keeps its own reference to each tap, so a test can drive one after
        // the controller has dropped it.
        services.makeTap = [this] {
            taps.push_back(std::make_shared<FakeTap>());
            return taps.back();
        };
        services.makeMic = [this] {
            // Reads micFailure when a microphone is made, so a test can set it after creating the
            // controller and still affect the next one.
            mics.push_back(std::make_shared<FakeMic>(micFailure));
            return mics.back();
        };
        // Also read at each call, so a test can change the answer in the middle of a session.
        services.canCaptureSystemAudio = [this] { return soundServerAnswers; };
        return services;
    }

    std::shared_ptr<SessionController> makeController() {
        // A second call makes the new controller before the fixture lets go of the old one, and
        // both share the same fakes.
        controller = SessionController::create(fakeServices());
        return controller;
    }

    // A controller with usableConfig(), once its configuration event has gone by.
    void makeConfiguredController() {
        makeController();
        controller->setTranslationConfig(usableConfig());
        main->advanceSeconds(2);
    }

    // A configuration that every rule accepts.
    static TranslationConfig usableConfig() {
        return TranslationConfig{"https://api.deepseek.com/v1/chat/completions", "sk-test",
                                 "deepseek-chat", TranslationConfig::WireFormat::openAICompatible};
    }

    // Declared first, so the queue is installed before the other fakes are built.
    std::shared_ptr<ManualMainQueue> main = ManualMainQueue::install();
    std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>();
    std::shared_ptr<MemorySecretStore> keyring;  // none unless a test sets one
    std::shared_ptr<RecordingTelemetry> telemetry = std::make_shared<RecordingTelemetry>();
    std::shared_ptr<FakeTranslator> translator = std::make_shared<FakeTranslator>();
    std::shared_ptr<RecordingVoice> voice = std::make_shared<RecordingVoice>();
    std::shared_ptr<FakeRecorder> recorder = std::make_shared<FakeRecorder>();
    std::shared_ptr<FakeEngines> engines = std::make_shared<FakeEngines>();
    std::shared_ptr<PendingPermissions> permissions = std::make_shared<PendingPermissions>();
    std::vector<std::shared_ptr<FakeTap>> taps;
    std::vector<std::shared_ptr<FakeMic>> mics;
    std::optional<Error> micFailure;
    bool soundServerAnswers = true;
    // Empty until a test or derived fixture creates it. TearDown accepts that, since resetting an
    // empty pointer does nothing.
    std::shared_ptr<SessionController> controller;
};

}  // namespace testing
}  // namespace orvane
