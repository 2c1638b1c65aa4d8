#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

#include "core/capture/SystemAudioTap.h"
#include "tests/support/ManualMainQueue.h"
#include "tests/support/PulseFixtures.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

// What the tap handed out, gathered from the capture thread.
struct Captured {
    std::mutex mutex;
    std::vector<float> samples;
    std::vector<audio::AudioFormat> formats;  // main queue
    std::size_t buffers = 0;
    std::optional<std::size_t> firstSound;          // sample index of the first non-zero sample
    std::vector<std::uint32_t> silentBufferFrames;  // of the all-zero buffers, in order

    void add(const audio::PcmBuffer& buffer) {
        std::lock_guard lock(mutex);
        ++buffers;
        const float* begin = buffer.plane(0);
        if (std::all_of(begin, begin + buffer.frameLength(), [](float v) { return v == 0.0f; })) {
            silentBufferFrames.push_back(buffer.frameLength());
        }
        const float* mono = buffer.plane(0);
        for (std::uint32_t i = 0; i < buffer.frameLength(); ++i) {
            if (!firstSound && mono[i] != 0.0f) {
                firstSound = samples.size();
            }
            samples.push_back(mono[i]);
        }
    }
    std::size_t size() {
        std::lock_guard lock(mutex);
        return samples.size();
    }
    void clear() {
        std::lock_guard lock(mutex);
        samples.clear();
        firstSound.reset();
        silentBufferFrames.clear();
    }
};

class SystemAudioTapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PULSE_FIXTURES_OR_SKIP();
        main_ = testing::ManualMainQueue::install();
        sink_ = std::make_unique<testing::DefaultNullSink>("tap");
        ASSERT_TRUE(sink_->ok());
    }
    void TearDown() override {
        stopTap();
        if (sink_) {
            sink_->restoreDefault();
        }
        if (main_) {
            main_->runUntilIdle();
            main_->uninstall();
        }
    }

    void stopTap() {
        if (tap_) {
            tap_->stop();
            waitForOurStreams(0);
            tap_.reset();
        }
    }

    // The callbacks write only to the fixture, which outlives whatever the tap still posts.
    std::shared_ptr<SystemAudioTap> makeTap(SilenceWatch::Clock clock = nullptr) {
        tap_ = SystemAudioTap::create(std::move(clock));
        tap_->onLost = [this](SystemAudioTap::Status status) { lost_ = status; };
        tap_->onFormat = [this](const audio::AudioFormat& format) {
            std::lock_guard lock(captured_.mutex);
            captured_.formats.push_back(format);
        };
        tap_->onBuffer.set(
            [this](const std::shared_ptr<audio::PcmBuffer>& buffer) { captured_.add(*buffer); });
        return tap_;
    }

    std::optional<SystemAudioTap::Status> start(SystemAudioTap& tap) {
        std::optional<SystemAudioTap::Status> status;
        tap.start([&status](SystemAudioTap::Status result) { status = result; });
        main_->runUntil([&] { return status.has_value(); });
        return status;
    }

    // Drains the main queue (real time) until `samples` more samples arrived.
    bool captureMore(std::size_t samples) {
        const std::size_t target = captured_.size() + samples;
        return main_->runUntil([&] { return captured_.size() >= target; }, 10s);
    }

    bool waitForOurStreams(int count) {
        return main_->runUntil([&] { return testing::ourRecordStreams() == count; }, 5s);
    }

    std::vector<float> soundFromFirst(std::size_t count) {
        std::lock_guard lock(captured_.mutex);
        if (!captured_.firstSound || captured_.samples.size() < *captured_.firstSound + count) {
            return {};
        }
        auto begin = captured_.samples.begin() + static_cast<long>(*captured_.firstSound);
        return {begin, begin + static_cast<long>(count)};
    }

    std::shared_ptr<testing::ManualMainQueue> main_;
    std::unique_ptr<testing::DefaultNullSink> sink_;
    std::shared_ptr<SystemAudioTap> tap_;
    std::optional<SystemAudioTap::Status> lost_;
    Captured captured_;
};

TEST_F(SystemAudioTapTest, capturesAForeignToneAtItsLevelInTheMonoFormat) {
    auto tap = makeTap();
    ASSERT_EQ(start(*tap), 0);
    {
        std::lock_guard lock(captured_.mutex);
        ASSERT_EQ(captured_.formats.size(), 1u);
        EXPECT_EQ(captured_.formats[0], audio::AudioFormat::make(48000, 1, false).value());
    }
    testing::ForeignPlayer player(sink_->name(), testing::sineSignal(440, 0.5f, 48000));
    ASSERT_TRUE(main_->runUntil(
        [&] { return soundFromFirst(48000 / 2 + 4800).size() == 48000 / 2 + 4800; }, 10s));
    auto sound = soundFromFirst(48000 / 2 + 4800);
    double energy = 0;
    for (std::size_t i = 4800; i < sound.size(); ++i) {  // past the fade-in of the first cycle
        energy += sound[i] * sound[i];
    }
    const double rms = std::sqrt(energy / (sound.size() - 4800));
    EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.02 * 0.5 / std::sqrt(2.0));

    tap->stop();
    EXPECT_TRUE(waitForOurStreams(0));
    tap_.reset();
}

TEST_F(SystemAudioTapTest, oppositeChannelsAndOurOwnPlaybackGiveExactZeros) {
    auto tap = makeTap();
    ASSERT_EQ(start(*tap), 0);
    testing::PulseMonitorRecorder monitor(sink_->name());
    {
        testing::ForeignPlayer opposite(sink_->name(), testing::constantSignal(0.5f, -0.5f));
        testing::OwnPlayer own(sink_->name(), testing::sineSignal(440, 0.5f, 48000));
        ASSERT_TRUE(own.ok());
        // The sink plays both (the monitor hears our tone), yet the tap hears silence.
        ASSERT_TRUE(monitor.waitForPeakAbove(8000, 5s));
        captured_.clear();
        ASSERT_TRUE(captureMore(48000));
    }
    std::lock_guard lock(captured_.mutex);
    EXPECT_FALSE(captured_.firstSound.has_value())
        << "first non-zero sample " << captured_.samples[*captured_.firstSound];
}

// Regression: a silent player's blocks of a few milliseconds were each handed to the engine and
// the recorder, waking their threads hundreds of times a second while nothing was said.
TEST_F(SystemAudioTapTest, silenceComesInBatchesAndSoundAtOnce) {
    auto tap = makeTap();
    ASSERT_EQ(start(*tap), 0);
    auto zeros = std::make_unique<testing::ForeignPlayer>(sink_->name(),
                                                          testing::constantSignal(0.0f, 0.0f));
    main_->runUntil([] { return false; }, 300ms);
    captured_.clear();
    ASSERT_TRUE(captureMore(48000));
    {
        std::lock_guard lock(captured_.mutex);
        ASSERT_FALSE(captured_.silentBufferFrames.empty());
        for (std::uint32_t frames : captured_.silentBufferFrames) {
            EXPECT_GE(frames, 960u);  // 20 ms
        }
        EXPECT_EQ(captured_.samples.size(),  // none of the silence was lost
                  std::accumulate(captured_.silentBufferFrames.begin(),
                                  captured_.silentBufferFrames.end(), std::size_t{0}));
    }
    testing::ForeignPlayer tone(sink_->name(), testing::sineSignal(440, 0.5f, 48000));
    ASSERT_TRUE(main_->runUntil(
        [&] {
            std::lock_guard lock(captured_.mutex);
            return captured_.firstSound.has_value();
        },
        5s));
}

TEST_F(SystemAudioTapTest, silentForeignStreamGivesOneHintThenOneRecovery) {
    // Ten times real time: the 3-second rule passes in 0.3 s.
    const auto origin = std::chrono::steady_clock::now();
    auto fast = [origin] {
        return dispatch::TimePoint((std::chrono::steady_clock::now() - origin) * 10);
    };
    auto zeros = std::make_unique<testing::ForeignPlayer>(sink_->name(),
                                                          testing::constantSignal(0.0f, 0.0f));
    auto tap = makeTap(fast);
    int hints = 0;
    int recoveries = 0;
    double hintAt = 0;
    tap->onSilentPermissionHint = [&] {
        ++hints;
        hintAt = dispatch::seconds(fast().time_since_epoch());
    };
    tap->onSoundRecovered = [&] { ++recoveries; };
    const double startedAt = dispatch::seconds(fast().time_since_epoch());
    ASSERT_EQ(start(*tap), 0);
    ASSERT_TRUE(main_->runUntil([&] { return hints > 0; }, 5s));
    EXPECT_GE(hintAt - startedAt, 3.0);
    EXPECT_LE(hintAt - startedAt, 7.0);

    testing::ForeignPlayer tone(sink_->name(), testing::sineSignal(440, 0.5f, 48000));
    ASSERT_TRUE(main_->runUntil([&] { return recoveries > 0; }, 5s));
    zeros.reset();
    captureMore(48000);  // more sound and silence: nothing further is raised
    EXPECT_EQ(hints, 1);
    EXPECT_EQ(recoveries, 1);
}

TEST_F(SystemAudioTapTest, defaultOutputChangeOfRateKeepsTheFormatAndKeepsCapturing) {
    testing::NullSink other("tap_other", 44100);
    ASSERT_TRUE(other.ok());
    testing::SinkWaker awake(other.name());
    ASSERT_TRUE(awake.waitFlowing());
    auto tap = makeTap();
    ASSERT_EQ(start(*tap), 0);
    ASSERT_TRUE(captureMore(4800));

    ASSERT_TRUE(testing::setDefaultDevice("sink", other.name()));
    ASSERT_TRUE(captureMore(4800));
    captured_.clear();
    testing::ForeignPlayer tone(other.name(), testing::sineSignal(440, 0.5f, 44100), 44100);
    EXPECT_TRUE(main_->runUntil([&] { return soundFromFirst(4800).size() == 4800; }, 10s));
    {
        std::lock_guard lock(captured_.mutex);
        ASSERT_EQ(captured_.formats.size(), 1u);  // the server converts the new output's rate
        EXPECT_EQ(captured_.formats[0], audio::AudioFormat::make(48000, 1, false).value());
    }
    EXPECT_TRUE(tap->isRunningForTesting());
    EXPECT_FALSE(lost_.has_value());
    EXPECT_TRUE(waitForOurStreams(2));  // the new output's clock alone, and the tone's stream
    // Before `other` goes: its removal would change the default output under a running tap.
    stopTap();
}

// Whether process `pid` has a playback stream on the sink named `sink`.
bool playsOn(pid_t pid, const std::string& sink) {
    std::optional<long> index;
    for (const auto& info : testing::pactlList("sinks")) {
        if (info.value("name", "") == sink) {
            index = info.value("index", -1L);
        }
    }
    for (const auto& input : testing::pactlList("sink-inputs")) {
        const auto& props = input.value("properties", nlohmann::json::object());
        if (props.value("application.process.id", "") == std::to_string(pid) &&
            input.value("sink", -2L) == index) {
            return true;
        }
    }
    return false;
}

// Regression: a change of default output tore the whole capture down and built it again, so the
// meeting audio queued in the tap and played while it reconnected (20 to 70 ms) was lost.
TEST_F(SystemAudioTapTest, aChangeOfDefaultOutputLosesAtMostOneFragmentOfTheMeeting) {
    testing::NullSink other("tap_next");
    ASSERT_TRUE(other.ok());
    testing::SinkWaker awake(other.name());
    ASSERT_TRUE(awake.waitFlowing());
    auto tap = makeTap();
    ASSERT_EQ(start(*tap), 0);
    // Played to the default output, as a meeting program does: it follows the change.
    testing::ForeignPlayer meeting("", testing::countingSignal());
    ASSERT_TRUE(main_->runUntil([&] { return soundFromFirst(9600).size() == 9600; }, 10s));

    ASSERT_TRUE(testing::setDefaultDevice("sink", other.name()));
    ASSERT_TRUE(captureMore(48000 / 2));
    EXPECT_TRUE(playsOn(meeting.pid(), other.name()));
    std::vector<float> heard;
    {
        std::lock_guard lock(captured_.mutex);
        heard.assign(captured_.samples.begin() + static_cast<long>(*captured_.firstSound),
                     captured_.samples.end());
    }
    const testing::CountingGaps gaps = testing::countingGaps(heard);
    ASSERT_GT(gaps.counted, heard.size() / 2);
    // At most one fragment of the tap (20 ms) lost, or heard twice. Waiting for the moved
    // stream's next recording puts some silence in between (about a fragment; more on a busy
    // machine), which delays the meeting but loses none of it.
    EXPECT_LE(gaps.missing, 960u);
    EXPECT_LE(gaps.repeated, 960u);
    EXPECT_LE(gaps.insertedZeros, 4 * 960u);
    EXPECT_FALSE(lost_.has_value());
    stopTap();
}

// Unplugging the headphones: the default output goes and the server falls back to another one
// (PipeWire after a moment in which it names no real output).
TEST_F(SystemAudioTapTest, removingTheDefaultOutputMovesTheTapToTheNextOne) {
    auto headphones = std::make_unique<testing::NullSink>("tap_headphones", 44100);
    ASSERT_TRUE(headphones->ok());
    ASSERT_TRUE(testing::setDefaultDevice("sink", headphones->name()));
    auto tap = makeTap();
    ASSERT_EQ(start(*tap), 0);
    ASSERT_TRUE(captureMore(4410));

    // Its clock ends with it: buffers arrive again once the tap follows the next output.
    headphones.reset();
    const std::size_t target = captured_.size() + 4800;
    ASSERT_TRUE(main_->runUntil([&] {
        main_->advance(SystemAudioTap::kRebuildRetryInterval);
        return captured_.size() >= target || lost_.has_value();
    }));
    EXPECT_FALSE(lost_.has_value());
    EXPECT_TRUE(tap->isRunningForTesting());
    stopTap();
}

TEST_F(SystemAudioTapTest, serverWithoutOutputGivesMinusOneAndALostServerIsReported) {
    testing::PrivatePulseServer server;
    ASSERT_TRUE(server.ok());
    server.apply();
    {
        auto tap = makeTap();
        EXPECT_EQ(start(*tap), -1);
        tap->stop();
    }
    ASSERT_FALSE(server.pactl("load-module module-null-sink sink_name=lonely").empty());
    auto tap = makeTap();
    ASSERT_EQ(start(*tap), 0);
    ASSERT_TRUE(captureMore(4800));
    server.kill();
    ASSERT_TRUE(main_->runUntil([&] { return lost_.has_value(); }));
    EXPECT_TRUE(SystemAudioTap::soundServerStopped(*lost_)) << "status " << *lost_;
    EXPECT_FALSE(tap->isRunningForTesting());
    tap_.reset();
}

// Removing the default output can leave a server without a usable default for a moment (PipeWire
// names "@DEFAULT_SINK@", a sink that does not exist, until it picks the next one). Losing the
// capture then would end the meeting's transcript on unplugging headphones.
TEST_F(SystemAudioTapTest, aRebuildWaitsOutAMissingDefaultOutputForABoundedTime) {
    testing::PrivatePulseServer server;
    ASSERT_TRUE(server.ok());
    server.apply();
    const std::string first = server.pactl("load-module module-null-sink sink_name=first");
    ASSERT_FALSE(first.empty());
    auto tap = makeTap();
    ASSERT_EQ(start(*tap), 0);
    ASSERT_TRUE(captureMore(4800));

    // No output at all: the rebuild fails and waits on a timer (virtual time here).
    server.pactl("unload-module " + first);
    ASSERT_TRUE(main_->runUntil([&] { return main_->pendingTimers() > 0; }));
    main_->advance(SystemAudioTap::kRebuildGrace / 2);
    main_->runUntil([&] { return main_->pendingTimers() > 0; });
    EXPECT_FALSE(lost_.has_value());

    // An output appears within the grace: the tap follows it and goes on capturing.
    ASSERT_FALSE(server.pactl("load-module module-null-sink sink_name=second rate=44100").empty());
    const std::size_t target = captured_.size() + 4800;
    ASSERT_TRUE(main_->runUntil([&] {
        main_->advance(SystemAudioTap::kRebuildRetryInterval);
        return captured_.size() >= target;
    }));
    EXPECT_FALSE(lost_.has_value());
    EXPECT_TRUE(tap->isRunningForTesting());

    // None appears: after the grace the loss is reported, with no output's status.
    server.pactl("unload-module module-null-sink");
    ASSERT_TRUE(main_->runUntil([&] {
        main_->advance(SystemAudioTap::kRebuildRetryInterval);
        return lost_.has_value();
    }));
    EXPECT_EQ(*lost_, -1);
    EXPECT_FALSE(tap->isRunningForTesting());
}

}  // namespace
}  // namespace orvane
