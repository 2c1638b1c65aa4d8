// MicPipeline alone, on the scripted engines and microphone.
#include "Orvane/session/MicPipeline.h"

#include <gtest/gtest.h>

#include "tests/session/support/FakeCapture.h"
#include "tests/support/ManualMainQueue.h"

namespace orvane::testing {
namespace {

// Runs the pipeline against recording fakes: hooks append to events and the factory keeps the
// microphones it made in mics, so a test can check both order and counts.
class MicPipelineTest : public ::testing::Test {
  protected:
    void TearDown() override { main->uninstall(); }

    std::shared_ptr<ManualMainQueue> main = ManualMainQueue::install();
    std::shared_ptr<FakeEngines> engines = std::make_shared<FakeEngines>();
    std::vector<std::shared_ptr<FakeMic>> mics;
    std::optional<Error> micFailure;
    std::vector<std::string> events;
    // Declared last because members are built in declaration order: the initializer copies
    // engines, which must already exist, and destruction then takes the pipeline down before the
    // members its lambdas use.
    MicPipeline pipeline{
        engines, 4,
        [this] {
            // micFailure is read when a microphone is made, so a test can set it after the fixture
            // is built.
            mics.push_back(std::make_shared<FakeMic>(micFailure));
            return mics.back();
        },
        [](bool) {},
        MicPipeline::Hooks{
            [this](OnDeviceASREngine&) { events.push_back("wired"); },
            [this] { events.push_back("started"); },
            [this](const Error& error) { events.push_back("failed: " + error.description); }}};
};

TEST_F(MicPipelineTest, startsTheEngineThenTheMicrophoneWhichFeedsOnlyTheEngine) {
    pipeline.start("zh-Hans");
    EXPECT_EQ(events, (std::vector<std::string>{"wired", "started"}));
    ASSERT_EQ(mics.size(), 1u);
    mics[0]->buffer(monoBuffer(160));
    EXPECT_EQ(engines->made[0]->appendedFrames, 160u);

    pipeline.start("en-US");  // a restart stops what runs first
    EXPECT_EQ(mics[0]->stopCount, 1);
    EXPECT_EQ(engines->made[0]->stopCount, 1);
    pipeline.stop();
    EXPECT_EQ(mics[1]->stopCount, 1);
    EXPECT_FALSE(engines->made[1]->running);
}

TEST_F(MicPipelineTest, aFailedStartLeavesNothingRunning) {
    engines->platformStartFailure = fakeError("no recognizer");
    pipeline.start("fr-FR");
    // The wired hook stays silent here too, as the expected events below show.
    EXPECT_TRUE(mics.empty());  // no capture without an engine
    engines->platformStartFailure.reset();
    micFailure = fakeError("no microphone");
    pipeline.start("en-US");
    // Index 1 is the second start's engine; the one that failed to start still took index 0.
    EXPECT_FALSE(engines->made[1]->running);  // stopped before it was dropped
    EXPECT_EQ(events, (std::vector<std::string>{"failed: no recognizer", "wired",
                                                "failed: no microphone"}));
}

}  // namespace
}  // namespace orvane::testing
