#include "core/speech/AudioResampler16k.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>

#include "core/speech/SherpaASRError.h"
#include "platform/audio/AudioFile.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TemporaryFolder.h"

using namespace orvane;

namespace {

std::shared_ptr<audio::PcmBuffer> constantBuffer(double rate, std::uint32_t channels,
                                                 std::uint32_t frames,
                                                 std::vector<float> perChannel) {
    auto buffer =
        audio::PcmBuffer::create(audio::AudioFormat::make(rate, channels, false).value(), frames);
    for (std::uint32_t c = 0; c < channels; ++c) {
        std::fill(buffer->plane(c), buffer->plane(c) + frames, perChannel[c]);
    }
    buffer->setFrameLength(frames);
    return buffer;
}

// A 16 kHz mono 16-bit WAV holding exactly `samples`.
void writeWav16kMono(const std::filesystem::path& path, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(16000);
    u32(32000);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

double decibels(double ratio) {
    return 10 * std::log10(std::max(ratio, 1e-30));
}

// How a 16 kHz resampling of a tone of `amplitude` at `frequency` came out, away from the edges:
// its gain and its signal-to-(noise + distortion) ratio when the tone is below 8 kHz (a least-
// squares fit of the tone), else what leaked through, relative to the tone.
struct ToneFigures {
    double gainDb = 0;
    double errorDb = 0;  // residual (in band) or leak (out of band), in dB below the tone
};

ToneFigures measureTone(const std::vector<float>& all, double frequency, double amplitude) {
    const std::vector<double> y(all.begin() + 2000, all.end() - 2000);
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0, yy = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double phase = 2 * M_PI * frequency * static_cast<double>(i) / 16000;
        const double s = std::sin(phase), c = std::cos(phase);
        ss += s * s, sc += s * c, cc += c * c, ys += y[i] * s, yc += y[i] * c, yy += y[i] * y[i];
    }
    const double tonePower = amplitude * amplitude / 2 * static_cast<double>(y.size());
    if (frequency >= 8000) {
        return {0, decibels(yy / tonePower)};
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    const double fitted = a * ys + b * yc;  // the fit's power, by least squares
    return {decibels((a * a + b * b) / (amplitude * amplitude)), decibels((yy - fitted) / fitted)};
}

}  // namespace

TEST(AudioResampler16k, resamplesAtLeastAsCleanlyAsSoxDefaultQuality) {
    // sox's default rate is its high quality: 20-bit precision (more than 120 dB below the tone,
    // in band and for tones above the new Nyquist frequency), flat to 95 % of the band. The
    // library's own short filter let an 8.4 kHz tone through only 22 dB down.
    orvane::testing::TemporaryFolder temp;
    const auto input = temp.path() / "tone.wav", bySox = temp.path() / "sox.wav";
    constexpr double kAmplitude = 0.5;
    for (double frequency : {100.0, 1000.0, 4000.0, 7000.0, 8400.0, 9000.0, 15000.0, 20000.0}) {
        SCOPED_TRACE(frequency);
        ASSERT_EQ(orvane::testing::runShell("sox -n -r 48000 -c 2 -e floating-point -b 32 " +
                                            orvane::testing::shellQuoted(input) + " synth 1 sine " +
                                            std::to_string(frequency) + " vol " +
                                            std::to_string(kAmplitude) + " && sox " +
                                            orvane::testing::shellQuoted(input) +
                                            " -e floating-point -b 32 -c 1 " +
                                            orvane::testing::shellQuoted(bySox) + " rate 16000")
                      .exitStatus,
                  0);
        auto ours = AudioResampler16k::loadMono16kFloatSamples(input);
        auto sox = AudioResampler16k::loadMono16kFloatSamples(bySox);  // read as it is
        ASSERT_TRUE(ours.ok() && sox.ok());
        ASSERT_EQ(ours.value().size(), 16000u);
        const ToneFigures our = measureTone(ours.value(), frequency, kAmplitude);
        const ToneFigures reference = measureTone(sox.value(), frequency, kAmplitude);
        EXPECT_LT(reference.errorDb, -120);  // the yardstick holds for sox itself
        EXPECT_LT(our.errorDb, -120) << "sox: " << reference.errorDb;
        if (frequency < 8000) {
            EXPECT_NEAR(our.gainDb, 0, 0.01);
            EXPECT_NEAR(reference.gainDb, 0, 0.01);
        }
    }
}

TEST(AudioResampler16k, copiesA16kMonoBufferAsItIs) {
    auto buffer = constantBuffer(16000.3, 1, 320, {0});
    for (int i = 0; i < 320; ++i) {
        buffer->plane(0)[i] = std::sin(i * 0.1f);
    }
    auto samples = AudioResampler16k::convertBufferToMono16k(buffer);
    ASSERT_TRUE(samples.ok());
    ASSERT_EQ(samples.value().size(), 320u);
    EXPECT_TRUE(std::equal(samples.value().begin(), samples.value().end(), buffer->plane(0)));
    EXPECT_TRUE(AudioResampler16k::convertBufferToMono16k(constantBuffer(48000, 2, 0, {0, 0}))
                    .value()
                    .empty());
}

TEST(AudioResampler16k, convertsA48kStereoBufferToMono) {
    EXPECT_EQ(AudioResampler16k::outputCapacity(48000, 4800), 1664u);
    EXPECT_EQ(AudioResampler16k::outputCapacity(0, 10), 160064u);  // the rate counts as 1 Hz
    auto samples =
        AudioResampler16k::convertBufferToMono16k(constantBuffer(48000, 2, 4800, {0.4f, 0.2f}));
    ASSERT_TRUE(samples.ok());
    EXPECT_NEAR(static_cast<double>(samples.value().size()), 1600, 64);
    // Past the filter's start-up the two channels are averaged.
    EXPECT_NEAR(samples.value()[800], 0.3f, 0.01f);
}

TEST(AudioResampler16k, loadsWholeFilesAt16kMono) {
    orvane::testing::TemporaryFolder temp;
    const auto sine = temp.path() / "sine.wav";
    ASSERT_EQ(orvane::testing::runShell("sox -n -r 44100 -c 2 -b 16 " +
                                        orvane::testing::shellQuoted(sine) +
                                        " synth 3 sine 440 vol 0.5 2>/dev/null")
                  .exitStatus,
              0);
    auto samples = AudioResampler16k::loadMono16kFloatSamples(sine);
    ASSERT_TRUE(samples.ok()) << samples.error().description;
    EXPECT_NEAR(static_cast<double>(samples.value().size()), 48000, 64);
    int crossings = 0;
    for (std::size_t i = 1000; i < 15000; ++i) {
        crossings += (samples.value()[i - 1] < 0) != (samples.value()[i] < 0);
    }
    EXPECT_NEAR(crossings, 2 * 440 * 14000 / 16000.0, 4);  // still a 440 Hz tone
    // Read in blocks, the file gives what converting it in one buffer gives.
    auto file = audio::AudioFile::openForReading(sine).value();
    auto whole = audio::PcmBuffer::create(file->processingFormat(),
                                          static_cast<std::uint32_t>(file->length()));
    ASSERT_TRUE(file->read(*whole).ok());
    auto inOneBuffer = AudioResampler16k::convertBufferToMono16k(whole);
    ASSERT_TRUE(inOneBuffer.ok());
    EXPECT_EQ(samples.value(), inOneBuffer.value());

    const std::vector<std::int16_t> exact = {0, 1, -1, 16384, -32768, 32767, 1234};
    writeWav16kMono(temp.path() / "exact.wav", exact);
    auto loaded = AudioResampler16k::loadMono16kFloatSamples(temp.path() / "exact.wav");
    ASSERT_TRUE(loaded.ok()) << loaded.error().description;
    ASSERT_EQ(loaded.value().size(), exact.size());
    for (std::size_t i = 0; i < exact.size(); ++i) {
        EXPECT_FLOAT_EQ(loaded.value()[i], exact[i] / 32768.0f);
    }

    writeWav16kMono(temp.path() / "empty.wav", {});
    auto empty = AudioResampler16k::loadMono16kFloatSamples(temp.path() / "empty.wav");
    ASSERT_TRUE(empty.ok()) << empty.error().description;
    EXPECT_TRUE(empty.value().empty());
}

TEST(AudioResampler16k, loadsAFileLongerThanItsContainerSays) {
    // Regression: the file was read in one read of the container's length, which for an MP3 is
    // only an estimate from its first frames; a file whose bit rate drops part-way (here two
    // clips joined, the second mono at a lower rate) lost its tail without an error.
    orvane::testing::TemporaryFolder temp;
    std::string joined;
    for (const char* part : {"-ac 2 -b:a 64k", "-ac 1 -b:a 8k"}) {
        const auto path = temp.path() / "part.mp3";
        ASSERT_EQ(orvane::testing::runShell(
                      "ffmpeg -v error -y -f lavfi -i 'sine=frequency=440:duration=3:"
                      "sample_rate=16000' " +
                      std::string(part) + " -c:a libmp3lame -write_xing 0 -id3v2_version 0 " +
                      orvane::testing::shellQuoted(path))
                      .exitStatus,
                  0);
        std::ifstream in(path, std::ios::binary);
        joined.append(std::istreambuf_iterator<char>(in), {});
    }
    const auto file = temp.path() / "joined.mp3";
    std::ofstream(file, std::ios::binary) << joined;

    auto samples = AudioResampler16k::loadMono16kFloatSamples(file);
    ASSERT_TRUE(samples.ok()) << samples.error().description;
    // Six seconds and the encoders' padding; the container says about three and a half.
    EXPECT_GT(samples.value().size(), 96000u);
    EXPECT_LT(samples.value().size(), 100000u);
}

TEST(AudioResampler16k, loadsAFileWhoseHeaderClaimsFarMoreThanItHolds) {
    // Regression: the container's length was trusted, so half a second of MP3 whose header
    // states 2^31 frames was refused as too long, and one stating a million frames reserved
    // 1.6 GB.
    orvane::testing::TemporaryFolder temp;
    const auto made = temp.path() / "made.mp3";
    ASSERT_EQ(orvane::testing::runShell("ffmpeg -v error -f lavfi -i sine=d=0.5 -c:a libmp3lame " +
                                        orvane::testing::shellQuoted(made))
                  .exitStatus,
              0);
    std::ifstream in(made, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const auto tag = bytes.find("Info");  // the encoder's header frame, frame count first
    ASSERT_NE(tag, std::string::npos);
    bytes.replace(tag + 8, 4, "\x7f\xff\xff\xff");
    const auto claiming = temp.path() / "claiming.mp3";
    std::ofstream(claiming, std::ios::binary) << bytes;
    ASSERT_GT(audio::AudioFile::openForReading(claiming).value()->length(), std::int64_t{1} << 32);

    auto samples = AudioResampler16k::loadMono16kFloatSamples(claiming);
    ASSERT_TRUE(samples.ok()) << samples.error().description;
    // The same audio; only the decoder's trimming of the encoder's padding at the end differs.
    const auto truth = AudioResampler16k::loadMono16kFloatSamples(made).value();
    ASSERT_NEAR(static_cast<double>(samples.value().size()), static_cast<double>(truth.size()),
                1152);
    EXPECT_TRUE(std::equal(truth.begin(), truth.begin() + 4000, samples.value().begin()));
}

TEST(AudioResampler16k, passesTheFileErrorOnForAMissingFile) {
    orvane::testing::TemporaryFolder temp;
    auto missing = AudioResampler16k::loadMono16kFloatSamples(temp.path() / "missing.wav");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().domain, sherpaasrerror::kDomain);
    EXPECT_FALSE(missing.error().description.starts_with("Unable to read audio samples:"));
}

TEST(AudioResampler16k, refusesFilesTooLongForOneBuffer) {
    // Regression: the frame count was narrowed to 32 bits, overflowing for longer files.
    constexpr std::int64_t kMax = std::numeric_limits<std::uint32_t>::max();
    EXPECT_EQ(AudioResampler16k::fileBufferCapacity(0).value(), 0u);
    EXPECT_EQ(AudioResampler16k::fileBufferCapacity(kMax).value(), kMax);
    for (std::int64_t length : {kMax + 1, std::int64_t{-1}}) {
        auto refused = AudioResampler16k::fileBufferCapacity(length);
        ASSERT_FALSE(refused.ok());
        EXPECT_TRUE(sherpaasrerror::is(refused.error(), sherpaasrerror::kAudioReadFailed));
        EXPECT_TRUE(refused.error().description.starts_with("Unable to read audio samples: "));
    }
}
