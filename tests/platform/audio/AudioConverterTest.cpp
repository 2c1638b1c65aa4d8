#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/audio/AudioConverter.h"

using namespace orvane::audio;

namespace {

const AudioFormat kStereo48k{48000, 2, CommonFormat::float32, true};
const AudioFormat kMono16k{16000, 1, CommonFormat::float32, false};

std::shared_ptr<PcmBuffer> stereoSine(std::uint32_t frames, std::uint32_t startFrame = 0) {
    auto buffer = PcmBuffer::create(kStereo48k, frames);
    for (std::uint32_t f = 0; f < frames; ++f) {
        const float v = 0.8f * std::sin(2 * std::numbers::pi_v<float> * 1000 *
                                        static_cast<float>(f + startFrame) / 48000);
        buffer->plane(0)[2 * f] = v;
        buffer->plane(0)[2 * f + 1] = v;
    }
    buffer->setFrameLength(frames);
    return buffer;
}

// Feeds `buffer` once, then answers `after`.
InputBlock once(std::shared_ptr<const PcmBuffer> buffer, InputStatus after) {
    return [buffer, after,
            given = false](InputStatus& status) mutable -> std::shared_ptr<const PcmBuffer> {
        if (given) {
            status = after;
            return nullptr;
        }
        given = true;
        status = InputStatus::haveData;
        return buffer;
    };
}

std::vector<float> batchConvert(const std::shared_ptr<PcmBuffer>& input) {
    auto converter = AudioConverter::create(input->format(), kMono16k).value();
    auto output = PcmBuffer::create(kMono16k, 4096);
    std::vector<float> all;
    auto feed = once(input, InputStatus::endOfStream);
    for (;;) {
        auto status = converter->convert(*output, feed);
        EXPECT_TRUE(status.ok());
        all.insert(all.end(), output->plane(0), output->plane(0) + output->frameLength());
        if (!status.ok() || status.value() == ConvertStatus::endOfStream) {
            return all;
        }
    }
}

}  // namespace

TEST(AudioConverter, batchConversionFlushesTheTailAndKeepsTheLevel) {
    auto all = batchConvert(stereoSine(48000));
    EXPECT_NEAR(static_cast<double>(all.size()), 16000, 64);
    float peak = 0;
    for (float v : all) {
        peak = std::max(peak, std::fabs(v));
    }
    EXPECT_NEAR(peak, 0.8f, 0.02f);  // mono is the mean of equal channels, not 0.707 of each
}

TEST(AudioConverter, liveConversionCarriesStateAcrossBuffers) {
    // The same signal cut into ten live buffers must give the batch output's samples, seamless.
    const auto reference = batchConvert(stereoSine(48000));
    auto converter = AudioConverter::create(kStereo48k, kMono16k).value();
    auto output = PcmBuffer::create(kMono16k, 1600 + 32);
    std::vector<float> live;
    for (std::uint32_t i = 0; i < 10; ++i) {
        auto status =
            converter->convert(*output, once(stereoSine(4800, i * 4800), InputStatus::noDataNow));
        ASSERT_TRUE(status.ok());
        EXPECT_EQ(status.value(), ConvertStatus::inputRanDry);
        live.insert(live.end(), output->plane(0), output->plane(0) + output->frameLength());
    }
    EXPECT_GT(live.size(), 15800u);
    ASSERT_LE(live.size(), reference.size());
    for (std::size_t i = 0; i < live.size(); ++i) {
        ASSERT_NEAR(live[i], reference[i], 1e-5f) << "at " << i;
    }
}

TEST(AudioConverter, downMixIsTheMeanOfTheChannels) {
    const AudioFormat stereo{16000, 2, CommonFormat::float32, false};
    auto input = PcmBuffer::create(stereo, 4);
    const float left[] = {0.5f, 1.0f, -1.0f, 0.25f}, right[] = {-0.5f, 1.0f, 0.0f, 0.25f};
    std::copy(left, left + 4, input->plane(0));
    std::copy(right, right + 4, input->plane(1));
    input->setFrameLength(4);
    auto converter = AudioConverter::create(stereo, kMono16k).value();
    auto output = PcmBuffer::create(kMono16k, 16);
    ASSERT_TRUE(converter->convert(*output, once(input, InputStatus::endOfStream)).ok());
    ASSERT_EQ(output->frameLength(), 4u);
    const float expected[] = {0.0f, 1.0f, -0.5f, 0.25f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(output->plane(0)[i], expected[i]);
    }
}

TEST(AudioConverter, refusesBuffersOfAnotherFormat) {
    auto converter = AudioConverter::create(kStereo48k, kMono16k).value();
    auto output = PcmBuffer::create(kMono16k, 64);
    auto wrongInput = PcmBuffer::create(kMono16k, 10);
    wrongInput->setFrameLength(10);
    EXPECT_FALSE(converter->convert(*output, once(wrongInput, InputStatus::noDataNow)).ok());
    auto wrongOutput = PcmBuffer::create(kStereo48k, 64);
    EXPECT_FALSE(
        converter->convert(*wrongOutput, once(stereoSine(10), InputStatus::noDataNow)).ok());
    EXPECT_FALSE(AudioConverter::create(AudioFormat{0, 1}, kMono16k).ok());
}
