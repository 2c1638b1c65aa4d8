#include "platform/pulse/MonitorMixer.h"

#include <gtest/gtest.h>

#include <vector>

using orvane::pulse::MonitorMixer;

namespace {
std::vector<float> frames(std::size_t count, float left, float right) {
    std::vector<float> out;
    for (std::size_t i = 0; i < count; ++i) {
        out.insert(out.end(), {left, right});
    }
    return out;
}
std::vector<float> mixed(MonitorMixer& mixer, std::size_t count) {
    std::vector<float> out(count * 2, -9.0f);
    mixer.mix(count, out.data());
    return out;
}
}  // namespace

TEST(MonitorMixer, sumsPrimedStreamsFrameForFrame) {
    MonitorMixer mixer(4, 100);
    mixer.add(1);
    mixer.add(2);
    mixer.push(1, frames(4, 0.25f, 0.5f).data(), 4);
    mixer.push(2, frames(4, 0.25f, -0.5f).data(), 4);
    EXPECT_EQ(mixed(mixer, 4), frames(4, 0.5f, 0.0f));
    EXPECT_EQ(mixed(mixer, 2), frames(2, 0.0f, 0.0f));  // both ran dry
}

TEST(MonitorMixer, waitsUntilPrimedAndPadsAnUnderrunWithSilence) {
    MonitorMixer mixer(4, 100);
    mixer.add(7);
    mixer.push(7, frames(3, 1.0f, 1.0f).data(), 3);
    EXPECT_EQ(mixed(mixer, 3), frames(3, 0.0f, 0.0f));  // not primed yet: held back
    mixer.push(7, frames(3, 1.0f, 1.0f).data(), 3);
    auto out = mixed(mixer, 8);
    auto expected = frames(6, 1.0f, 1.0f);
    auto tail = frames(2, 0.0f, 0.0f);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(out, expected);
}

TEST(MonitorMixer, holesAreSilenceAndOverrunsDropTheOldestFrames) {
    MonitorMixer mixer(1, 4);
    mixer.add(1);
    mixer.push(1, nullptr, 2);
    mixer.push(1, frames(3, 0.5f, 0.5f).data(), 3);  // 5 frames into room for 4
    auto expected = frames(1, 0.0f, 0.0f);
    auto rest = frames(3, 0.5f, 0.5f);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(mixed(mixer, 4), expected);

    mixer.remove(1);
    mixer.push(1, frames(2, 1.0f, 1.0f).data(), 2);  // ignored once removed
    EXPECT_EQ(mixed(mixer, 2), frames(2, 0.0f, 0.0f));
}
