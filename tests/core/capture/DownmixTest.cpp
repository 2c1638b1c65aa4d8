/*
 * Checks that downmixing averages each frame's channels in either memory layout, and that its
 * result tells whether the mono output holds any sound.
 */
#include "core/capture/Downmix.h"

#include <gtest/gtest.h>

#include <vector>

using orvane::downmixToMono;

TEST(Downmix, averagesInterleavedAndPlanarChannels) {
    const std::vector<float> interleaved{0.5f, 0.25f, -1.0f, 1.0f, 0.0f, 0.5f};
    std::vector<float> mono(3);
    const float* plane = interleaved.data();
    // The frames average to (0.5 + 0.25) / 2 = 0.375, (-1 + 1) / 2 = 0 and (0 + 0.5) / 2 = 0.25.
    EXPECT_TRUE(downmixToMono(&plane, 2, true, 3, mono.data()));
    EXPECT_EQ(mono, (std::vector<float>{0.375f, 0.0f, 0.25f}));

    const std::vector<float> left{0.5f, -1.0f, 0.0f};
    const std::vector<float> right{0.25f, 1.0f, 0.5f};
    const float* planes[] = {left.data(), right.data()};
    std::vector<float> planar(3);
    EXPECT_TRUE(downmixToMono(planes, 2, false, 3, planar.data()));
    EXPECT_EQ(planar, mono);
}

TEST(Downmix, oppositeChannelsGiveExactZerosAndCountAsSilence) {
    std::vector<float> stereo;
    for (int i = 0; i < 480; ++i) {
        stereo.insert(stereo.end(), {0.5f, -0.5f});
    }
    // Prefilled with ones, so a frame left unwritten would show.
    std::vector<float> mono(480, 1.0f);
    const float* plane = stereo.data();
    EXPECT_FALSE(downmixToMono(&plane, 2, true, 480, mono.data()));
    for (float sample : mono) {
        EXPECT_EQ(sample, 0.0f);
    }
}

TEST(Downmix, oneTinyNonZeroFrameIsSound) {
    std::vector<float> stereo(960, 0.0f);
    // Index 701 is the right channel of frame 350; silence means exactly zero, without a
    // threshold.
    stereo[701] = 1e-30f;
    std::vector<float> mono(480);
    const float* plane = stereo.data();
    EXPECT_TRUE(downmixToMono(&plane, 2, true, 480, mono.data()));
}
