/*
 * Pins down the value rules of AudioFormat and the memory layout of PcmBuffer without touching a
 * file. The format given to a buffer decides its planes: one per channel when deinterleaved, a
 * single shared one when interleaved. A buffer either has storage of its own or wraps the
 * caller's.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/PcmBuffer.h"

using namespace orvane::audio;

TEST(AudioFormat, equalOnlyWhenAllFieldsMatch) {
    const AudioFormat base{48000, 1, CommonFormat::float32, false};
    // Each entry differs from base in one field, so a comparison that skipped rate, channel count
    // or interleaving would fail here.
    const AudioFormat different[] = {
        {44100, 1, CommonFormat::float32, false},
        {48000, 2, CommonFormat::float32, false},
        {48000, 1, CommonFormat::float32, true},
    };
    EXPECT_EQ(base, (AudioFormat{48000, 1, CommonFormat::float32, false}));
    for (const auto& other : different) {
        EXPECT_NE(base, other) << other.description();
    }
}

TEST(AudioFormat, refusesInvalidValuesAndDescribesItself) {
    EXPECT_FALSE(AudioFormat::make(0, 1, false).ok());
    EXPECT_FALSE(AudioFormat::make(-8000, 1, false).ok());
    EXPECT_FALSE(AudioFormat::make(48000, 0, false).ok());
    auto format = AudioFormat::make(44100, 2, true);
    ASSERT_TRUE(format.ok());
    EXPECT_EQ(format.value().description(), "2 ch, 44100 Hz, Float32, interleaved");
    EXPECT_EQ(AudioFormat::make(16000, 1, false).value().description(),
              "1 ch, 16000 Hz, Float32, deinterleaved");
}

TEST(PcmBuffer, laysOutPlanesByInterleaving) {
    auto planar = PcmBuffer::create({48000, 2, CommonFormat::float32, false}, 100);
    auto packed = PcmBuffer::create({48000, 2, CommonFormat::float32, true}, 100);
    ASSERT_TRUE(planar && packed);
    EXPECT_EQ(planar->planeCount(), 2u);
    EXPECT_EQ(planar->samplesPerPlane(), 100u);
    // The planes lie back to back, so the second starts 100 floats after the first.
    EXPECT_EQ(planar->plane(1) - planar->plane(0), 100);
    EXPECT_EQ(packed->planeCount(), 1u);
    // 100 frames of 2 channels share the one plane.
    EXPECT_EQ(packed->samplesPerPlane(), 200u);
    EXPECT_EQ(planar->frameLength(), 0u);
    EXPECT_EQ(planar->plane(1)[99], 0.0f);  // zeroed

    planar->setFrameLength(500);  // clamped to the capacity
    EXPECT_EQ(planar->frameLength(), 100u);

    // Zero capacity is valid, and the plane pointer must still not be null.
    auto empty = PcmBuffer::create({16000, 1, CommonFormat::float32, false}, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->frameCapacity(), 0u);
    EXPECT_NE(empty->plane(0), nullptr);
}

TEST(PcmBuffer, wrapSharesMemoryAndCopyDoesNot) {
    std::vector<float> left = {1, 2, 3}, right = {4, 5, 6};
    float* planes[] = {left.data(), right.data()};
    const AudioFormat stereo{44100, 2, CommonFormat::float32, false};
    auto wrapped = PcmBuffer::wrap(stereo, planes, 3);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->plane(1), right.data());
    EXPECT_EQ(wrapped->frameLength(), 3u);
    // Two deinterleaved channels need two plane pointers; with one, wrap() returns null.
    EXPECT_EQ(PcmBuffer::wrap(stereo, std::span<float* const>(planes, 1), 3), nullptr);

    auto copy = wrapped->copy();
    // Changed after the copy was made, so the 6 expected below can only come from the copy's own
    // memory.
    right[2] = -1;
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->format(), stereo);
    EXPECT_EQ(copy->frameLength(), 3u);
    EXPECT_NE(copy->plane(1), right.data());
    EXPECT_EQ(copy->plane(1)[2], 6.0f);
    EXPECT_EQ(copy->plane(0)[0], 1.0f);
}
