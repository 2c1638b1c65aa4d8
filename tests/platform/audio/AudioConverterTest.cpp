/*
 * Checks the conversion of 48 kHz stereo to 16 kHz mono, both with the whole signal given at once
 * and with it cut into live pieces. Both ways call convert repeatedly with a small output buffer
 * and append what each call yields, and the batch result serves as the reference for the live one.
 * Separate tests cover the down-mix values and the refusal of formats that do not match.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/audio/AudioConverter.h"

using namespace orvane::audio;

namespace {

const AudioFormat kStereo48k{48000, 2, CommonFormat::float32, true};
const AudioFormat kMono16k{16000, 1, CommonFormat::float32, false};

// Makes a 1 kHz sine of amplitude 0.8, the same in both channels, with 48 frames to a cycle.
// startFrame shifts the phase, so slices made one after another join into one unbroken wave.
std::shared_ptr<PcmBuffer> stereoSine(std::uint32_t frames, std::uint32_t startFrame = 0) {
    auto buffer = PcmBuffer::create(kStereo48k, frames);
    for (std::uint32_t f = 0; f < frames; ++f) {
        const float v = 0.8f * std::sin(2 * std::numbers::pi_v<float> * 1000 *
                                        static_cast<float>(f + startFrame) / 48000);
        // The format is interleaved, so plane 0 holds both channels: frame 3 is at indexes 6 and
        // 7.
        buffer->plane(0)[2 * f] = v;
        buffer->plane(0)[2 * f + 1] = v;
    }
    buffer->setFrameLength(frames);
    return buffer;
}

std::vector<float> batchConvert(const std::shared_ptr<PcmBuffer>& input,
                                ResampleQuality quality = ResampleQuality::standard) {
    auto converter = AudioConverter::create(input->format(), kMono16k, quality).value();
    auto output = PcmBuffer::create(kMono16k, 4096);
    std::vector<float> all;
    // Made outside the loop so that the calls share one feed; a new one on each pass would offer
    // the same input again.
    auto feed = giveOnce(input, InputStatus::endOfStream);
    for (;;) {
        auto status = converter->convert(*output, feed);
        EXPECT_TRUE(status.ok());
        // Samples are taken before the status is examined, because the call that reports the end
        // may still deliver some.
        all.insert(all.end(), output->plane(0), output->plane(0) + output->frameLength());
        // EXPECT_TRUE does not stop the function, so a failed call has to leave the loop here.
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

TEST(AudioConverter, liveConversionCarriesStateAcrossBuffersOfAnySize) {
    // The same signal cut into live buffers of uneven sizes, pulled into an output smaller than
    // some of them, must give the batch output's samples, seamless, once the stream ends.
    const std::uint32_t sizes[] = {1, 37, 480, 4097, 9000, 160};
    // The second number is a count of output frames: at 16 kHz, 32 frames are 2 ms and 640 are 40
    // ms.
    for (auto [quality, heldBackAtMost] :
         {std::pair{ResampleQuality::standard, 32u}, std::pair{ResampleQuality::high, 640u}}) {
        SCOPED_TRACE(quality == ResampleQuality::high ? "high" : "standard");
        const auto reference = batchConvert(stereoSine(48000), quality);
        auto converter = AudioConverter::create(kStereo48k, kMono16k, quality).value();
        auto output = PcmBuffer::create(kMono16k, 1024);
        std::vector<float> live;
        auto pull = [&](const InputBlock& input) {
            // One input can need several calls: 9000 frames become about 3000, which takes three
            // outputs of 1024.
            for (;;) {
                auto status = converter->convert(*output, input);
                EXPECT_TRUE(status.ok());
                live.insert(live.end(), output->plane(0), output->plane(0) + output->frameLength());
                if (!status.ok() || status.value() != ConvertStatus::haveData) {
                    return;
                }
            }
        };
        for (std::uint32_t start = 0, i = 0; start < 48000; ++i) {
            // The sizes repeat in turn and the last piece is cut to fit: after 45940 frames, the
            // 9000 shrinks to 2060.
            const std::uint32_t frames = std::min(sizes[i % std::size(sizes)], 48000 - start);
            pull(giveOnce(stereoSine(frames, start), InputStatus::noDataNow));
            start += frames;
        }
        // Measured before the stream ends. Adding on the left avoids an unsigned subtraction that
        // would wrap if live held more than 16000 samples.
        EXPECT_GE(live.size() + heldBackAtMost, 16000u);  // the delay live use sees
        // No audio is left to give; this only announces the end, so that the converter releases
        // what it held back.
        pull(giveOnce(nullptr, InputStatus::endOfStream));
        // Must stop the test on a mismatch, since the loop below indexes both vectors by the size
        // of one.
        ASSERT_EQ(live.size(), reference.size());
        for (std::size_t i = 0; i < live.size(); ++i) {
            ASSERT_NEAR(live[i], reference[i], 1e-5f) << "at " << i;
        }
    }
}

TEST(AudioConverter, downMixIsTheMeanOfTheChannels) {
    // Both sides run at 16 kHz, so four frames in give four out and the values can be compared one
    // by one.
    const AudioFormat stereo{16000, 2, CommonFormat::float32, false};
    auto input = PcmBuffer::create(stereo, 4);
    const float left[] = {0.5f, 1.0f, -1.0f, 0.25f}, right[] = {-0.5f, 1.0f, 0.0f, 0.25f};
    std::copy(left, left + 4, input->plane(0));
    std::copy(right, right + 4, input->plane(1));
    input->setFrameLength(4);
    auto converter = AudioConverter::create(stereo, kMono16k).value();
    auto output = PcmBuffer::create(kMono16k, 16);
    ASSERT_TRUE(converter->convert(*output, giveOnce(input, InputStatus::endOfStream)).ok());
    ASSERT_EQ(output->frameLength(), 4u);
    // Each is (left + right) / 2, as in (-1.0 + 0.0) / 2 = -0.5 for the third frame.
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
    EXPECT_FALSE(converter->convert(*output, giveOnce(wrongInput, InputStatus::noDataNow)).ok());
    auto wrongOutput = PcmBuffer::create(kStereo48k, 64);
    EXPECT_FALSE(
        converter->convert(*wrongOutput, giveOnce(stereoSine(10), InputStatus::noDataNow)).ok());
    // A sample rate of 0 is refused at creation, before there is a converter to call.
    EXPECT_FALSE(AudioConverter::create(AudioFormat{0, 1}, kMono16k).ok());
}
