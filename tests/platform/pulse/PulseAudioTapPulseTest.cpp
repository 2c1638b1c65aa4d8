#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/pulse/PulseAudioTap.h"
#include "tests/support/BecomesTrue.h"
#include "tests/support/PulseFixtures.h"

namespace orvane::pulse {
namespace {

using namespace std::chrono_literals;

// A quiet meeting (a foreign stream of exact zeros) gets large fragments, so the process wakes
// less often; sound brings the small ones back and is heard.
TEST(PulseAudioTap, digitalSilenceRaisesTheFragmentSizeAndSoundLowersIt) {
    PULSE_FIXTURES_OR_SKIP();
    testing::DefaultNullSink sink("quiet");
    ASSERT_TRUE(sink.ok());
    auto tap = PulseAudioTap::connect("orvane-test", getpid(), nullptr, nullptr);
    ASSERT_TRUE(tap);
    auto output = tap.value()->defaultOutput();
    ASSERT_TRUE(output);
    std::atomic<bool> heard{false};
    ASSERT_TRUE(
        tap.value()->start(output.value(), [&heard](const float* mix, std::uint32_t frames) {
            if (std::any_of(mix, mix + frames * PulseAudioTap::kChannels,
                            [](float v) { return v != 0.0f; })) {
                heard = true;
            }
        }));
    PulseAudioTap& running = *tap.value();
    ASSERT_TRUE(testing::becomesTrue([&] { return running.pacingFragmentFrames() > 0; }, 5s));
    const std::uint32_t normal = running.pacingFragmentFrames();
    {
        testing::ForeignPlayer zeros(sink.name(), testing::constantSignal(0.0f, 0.0f));
        EXPECT_TRUE(
            testing::becomesTrue([&] { return running.pacingFragmentFrames() > normal; }, 5s))
            << "fragment stayed at " << normal << " frames";
        EXPECT_FALSE(heard);
    }
    testing::ForeignPlayer tone(sink.name(), testing::constantSignal(0.25f, 0.25f));
    EXPECT_TRUE(testing::becomesTrue([&] { return heard.load(); }, 5s));
    EXPECT_TRUE(testing::becomesTrue([&] { return running.pacingFragmentFrames() == normal; }, 5s))
        << "fragment stayed at " << running.pacingFragmentFrames() << " frames";
}

}  // namespace
}  // namespace orvane::pulse
