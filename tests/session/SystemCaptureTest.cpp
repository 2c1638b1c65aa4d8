// SystemCapture alone, with a tap that exposes its callbacks.
#include "Orvane/session/SystemCapture.h"

#include <gtest/gtest.h>

#include "tests/session/support/FakeCapture.h"
#include "tests/session/support/FakeRecorder.h"
#include "tests/support/ManualMainQueue.h"

namespace orvane::testing {
namespace {

class SystemCaptureTest : public ::testing::Test {
  protected:
    void TearDown() override { main->uninstall(); }

    // Hands over an engine that is already running, since the tests pass it straight to start or
    // replaceEngine.
    std::shared_ptr<FakeEngine> startedEngine() {
        auto engine = std::make_shared<FakeEngine>("platform", std::nullopt);
        (void)engine->start("en-US");
        return engine;
    }

    std::shared_ptr<ManualMainQueue> main = ManualMainQueue::install();
    std::shared_ptr<FakeRecorder> recorder = std::make_shared<FakeRecorder>();
    // Each capture.start adds one tap, so taps[1] is the tap of the second start. Replaced taps
    // are kept so that a test can still fire their callbacks.
    std::vector<std::shared_ptr<FakeTap>> taps;
    std::vector<std::string> heard;
    // Declared last because the tap factory and the hooks write to taps and heard. It is also
    // destroyed first, while both still exist.
    SystemCapture capture{
        [this] {
            taps.push_back(std::make_shared<FakeTap>());
            return taps.back();
        },
        recorder,
        SystemCapture::Hooks{[this](AudioTap::Status status) {
                                 heard.push_back("started " + std::to_string(status));
                             },
                             [this] { heard.push_back("silent"); },
                             [this] { heard.push_back("recovered"); },
                             [this](AudioTap::Status status) {
                                 heard.push_back("lost " + std::to_string(status));
                             }}};
};

TEST_F(SystemCaptureTest, buffersReachTheEngineAndTheRecorderAndFollowAnEngineSwap) {
    recorder->beginRecording();
    auto first = startedEngine();
    capture.start(first);
    taps[0]->feed(480);
    EXPECT_EQ(first->appendedFrames, 480u);
    EXPECT_EQ(recorder->appendedFrames, 480u);

    // Stops the engine but leaves the tap running, so the same taps[0] feeds the engine that
    // replaces it.
    capture.stopEngine();
    EXPECT_FALSE(first->running);
    auto second = startedEngine();
    capture.replaceEngine(second);
    taps[0]->feed(160);
    EXPECT_EQ(second->appendedFrames, 160u);
    // The recorder does not notice the swap: 480 frames before it and 160 after make 640, while
    // the second engine counts only its own 160.
    EXPECT_EQ(recorder->appendedFrames, 640u);

    capture.stop();
    // One stop for the tap across the whole test shows that neither stopEngine nor replaceEngine
    // touched it.
    EXPECT_EQ(taps[0]->stopCount, 1);
    EXPECT_EQ(second->stopCount, 1);
}

TEST_F(SystemCaptureTest, onlyTheCurrentTapSpeaks) {
    capture.start(startedEngine());
    capture.start(startedEngine());  // replaces the first tap
    // The replaced tap reports a start and a loss, and neither may appear in heard. The current
    // tap's two reports follow, in the order expected below.
    taps[0]->complete(0);
    taps[0]->status.onLost(3);
    taps[1]->status.onSilentPermissionHint();
    taps[1]->complete(0);
    // The reports are checked only after the queue has been drained, so a late one from the old
    // tap would be seen too.
    main->runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{"silent", "started 0"}));

    capture.stop();
    taps[1]->status.onSoundRecovered();  // a stopped tap speaks for nobody
    main->runUntilIdle();
    // Still the two entries from before the stop.
    EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
}  // namespace orvane::testing
