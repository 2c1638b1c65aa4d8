/*
 * Records from a real sound server whose default input is a named pipe, so a test decides which
 * samples the microphone hears. The fixture swaps the default input in and out around each test.
 * The tests then compare captured samples with written ones, count this process's record streams
 * across starts and stops, and check that an output's monitor is refused as input.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "core/capture/MicCapture.h"
#include "tests/support/BecomesTrue.h"
#include "tests/support/PulseFixtures.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

// A pipe source as the default input for one test; the previous default comes back after. It
// runs at 48 kHz, the rate PipeWire's graph runs at, so that no server resamples what it plays.
class MicCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PULSE_FIXTURES_OR_SKIP();
        // The process id in both names keeps test programs running side by side apart.
        fifo_ = "/tmp/orvane-mic-" + std::to_string(getpid()) + ".fifo";
        source_ = "orvane_mic_" + std::to_string(getpid());
        module_ = std::make_unique<testing::PulseModule>(
            "module-pipe-source", "source_name=" + source_ + " file=" + fifo_ +
                                      " format=float32le rate=48000 channels=1");
        ASSERT_TRUE(module_->ok());
        // Must be read before the next line replaces it, or there would be nothing to restore.
        previous_ = testing::defaultDevice("source");
        ASSERT_TRUE(testing::setDefaultDevice("source", source_));
    }
    void TearDown() override {
        // Empty when the setup ended before reading the default, in which case nothing was
        // changed.
        if (!previous_.empty()) {
            testing::setDefaultDevice("source", previous_);
        }
        // Unloaded last, once the default no longer points at this source.
        module_.reset();
    }

    // Polls the server (real time) until this process holds `count` record streams.
    static bool waitForOurStreams(int count) {
        return testing::becomesTrue([&] { return testing::ourRecordStreams() == count; }, 2s);
    }

    std::string fifo_;
    std::string source_;
    std::string previous_;
    std::unique_ptr<testing::PulseModule> module_;
};

TEST_F(MicCaptureTest, deliversWhatTheInputPlaysBitExactInItsOwnFormat) {
    std::mutex mutex;
    std::vector<float> captured;
    std::vector<audio::AudioFormat> formats;
    auto mic = MicCapture::create();
    // Buffers arrive while the test thread polls the same vectors, hence the lock on both sides.
    mic->onBuffer = [&](const std::shared_ptr<audio::PcmBuffer>& buffer) {
        std::lock_guard lock(mutex);
        formats.push_back(buffer->format());
        const float* samples = buffer->plane(0);
        captured.insert(captured.end(), samples,
                        samples + buffer->frameLength() * buffer->format().channelCount);
    };
    ASSERT_TRUE(mic->start());

    std::vector<float> ramp(8000);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        // Multiples of 1 / 2^20 are exact in a float, so equality is a fair test. Starting at i +
        // 1 keeps every value distinct and above zero, so ramp[0] can't be mistaken for silence.
        ramp[i] = static_cast<float>(i + 1) / (1 << 20);
    }
    // Silence after the ramp: PipeWire's pipe source holds back a last partial chunk.
    std::vector<float> played = ramp;
    played.resize(ramp.size() + 48000, 0.0f);
    // Opening a pipe for writing blocks until it has a reader, here the server's source.
    const int fd = open(fifo_.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // The 56000 floats are 224000 bytes, more than a pipe holds by default, so the call returns
    // only after the server has read most of them.
    ASSERT_EQ(write(fd, played.data(), played.size() * sizeof(float)),
              static_cast<ssize_t>(played.size() * sizeof(float)));
    close(fd);

    bool complete = false;
    // Waits at most 250 * 20 ms = 5 s, sleeping without the lock so that buffers can be added.
    for (int i = 0; i < 250 && !complete; ++i) {
        std::this_thread::sleep_for(20ms);
        std::lock_guard lock(mutex);
        auto first = std::find(captured.begin(), captured.end(), ramp[0]);
        // If the ramp hasn't begun, the search returns the end and the distance is 0.
        complete = captured.end() - first >= static_cast<long>(ramp.size());
    }
    // Stops before taking the lock, so a callback still in progress can get it and finish.
    mic->stop();
    std::lock_guard lock(mutex);
    ASSERT_TRUE(complete) << "captured " << captured.size() << " samples";
    auto first = std::find(captured.begin(), captured.end(), ramp[0]);
    EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), first));
    ASSERT_FALSE(formats.empty());
    EXPECT_EQ(formats.front().sampleRate, 48000);
    EXPECT_EQ(formats.front().channelCount, 1u);
}

TEST_F(MicCaptureTest, secondStartLeavesOneStreamAndStopLeavesNone) {
    auto mic = MicCapture::create();  // no onBuffer: the stream runs, buffers are dropped
    ASSERT_TRUE(mic->start());
    ASSERT_TRUE(mic->start());
    EXPECT_TRUE(waitForOurStreams(1));
    mic->stop();
    EXPECT_TRUE(waitForOurStreams(0));
    // Stopping again, or without ever having started, must be harmless.
    mic->stop();
    auto never = MicCapture::create();
    never->stop();
}

TEST_F(MicCaptureTest, refusesAMonitorOfAnOutputAndLeavesNothingRunning) {
    testing::NullSink sink("mic_monitor");
    ASSERT_TRUE(sink.ok());
    ASSERT_TRUE(testing::setDefaultDevice("source", sink.name() + ".monitor"));
    auto mic = MicCapture::create();
    Status started = mic->start();
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().description.find("monitor"), std::string::npos)
        << started.error().description;
    EXPECT_TRUE(waitForOurStreams(0));
    mic->stop();
}

}  // namespace
}  // namespace orvane
