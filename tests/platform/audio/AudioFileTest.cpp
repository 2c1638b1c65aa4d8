/*
 * Checks AudioFile through real files: WAV and M4A files it writes itself, files encoded by the
 * ffmpeg command, and MP3 streams joined end to end. The helpers turn float samples into a
 * PcmBuffer, write them as 16-bit WAV and drain a reader into one vector, so a test can compare
 * plane 0 with what went in. Written files are also judged without the reader, from their raw
 * header bytes or through a shared helper. The tests with encoded input need an ffmpeg command
 * that has the libmp3lame and libvorbis encoders.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioFileBackends.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TemporaryFolder.h"

using namespace orvane::audio;
using orvane::testing::runShell;
using orvane::testing::shellQuoted;
using orvane::testing::TemporaryFolder;

namespace {

// The last field matters even for mono: format equality compares interleaving too, and the reader
// is expected to report exactly this format.
const AudioFormat kMono48k{48000, 1, CommonFormat::float32, false};

// A file that cannot be opened yields an empty vector, so a caller has to check the size before it
// indexes into the result.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Starts at the field's highest byte and shifts the lower ones in, so the bytes 80 BB 00 00 give
// 48000. A size above 4 would overflow the result, and at + size must stay inside the vector.
std::uint32_t le(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | bytes[at + i];
    }
    return value;
}

std::shared_ptr<PcmBuffer> monoBuffer(const std::vector<float>& samples) {
    auto buffer = PcmBuffer::create(kMono48k, static_cast<std::uint32_t>(samples.size()));
    std::copy(samples.begin(), samples.end(), buffer->plane(0));
    // A new buffer has a frame length of 0, so the length must be set before the copied samples
    // count as content.
    buffer->setFrameLength(static_cast<std::uint32_t>(samples.size()));
    return buffer;
}

// A failed ASSERT returns from this helper only; the failure is recorded and the calling test
// carries on.
void writeWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    auto file = AudioFile::openForWriting(path, AudioFileSettings::wav16(48000, 1));
    ASSERT_TRUE(file.ok()) << file.error().description;
    ASSERT_TRUE(file.value()->write(*monoBuffer(samples)).ok());
    ASSERT_TRUE(file.value()->close().ok());
}

// A successful read of zero frames marks the end of the file. A failed read stops the loop too, so
// callers compare the count with what they expect. Only plane 0 is collected, which is the first
// channel of a deinterleaved file.
std::vector<float> readAll(AudioFile& file, std::uint32_t block = 1000) {
    auto buffer = PcmBuffer::create(file.processingFormat(), block);
    std::vector<float> all;
    while (file.read(*buffer).ok() && buffer->frameLength() > 0) {
        all.insert(all.end(), buffer->plane(0), buffer->plane(0) + buffer->frameLength());
    }
    return all;
}

}  // namespace

TEST(AudioFile, writesPcm16WavWithSaturationNotWrapAround) {
    TemporaryFolder folder;
    const auto path = folder / "out.wav";
    writeWav(path, {0.5f, 1.5f, -1.5f, -1.0f, 0.99999f, std::nanf("")});
    const auto bytes = fileBytes(path);
    // Six 2-byte samples follow a 44-byte header. The RIFF size leaves out its own tag and size
    // field, 8 bytes, hence 36 + 12 below.
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(le(bytes, 4, 4), 36u + 12u);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(le(bytes, 20, 2), 1u);      // PCM
    EXPECT_EQ(le(bytes, 22, 2), 1u);      // channels
    EXPECT_EQ(le(bytes, 24, 4), 48000u);  // rate
    EXPECT_EQ(le(bytes, 28, 4), 96000u);  // byte rate
    EXPECT_EQ(le(bytes, 32, 2), 2u);      // block align
    EXPECT_EQ(le(bytes, 34, 2), 16u);
    EXPECT_EQ(le(bytes, 40, 4), 12u);
    // Full scale is 32768: 0.5 gives 16384, while 1.5 would give 49152 and stops at 32767. 0.99999
    // comes to about 32767.7, which rounds to 32768 and would wrap to -32768 without the clamp.
    // NaN has no order to clamp by and is expected as silence.
    const std::int16_t expected[] = {16384, 32767, -32768, -32768, 32767, 0};
    for (int i = 0; i < 6; ++i) {
        // The unsigned value from le() gets its sign back in the cast: 0x8000 becomes -32768.
        EXPECT_EQ(static_cast<std::int16_t>(le(bytes, 44 + 2 * i, 2)), expected[i]) << i;
    }
}

TEST(AudioFile, readsBackItsOwnWavSampleExactAndSeeks) {
    TemporaryFolder folder;
    const auto path = folder / "ramp.wav";
    std::vector<float> samples(5000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Every value is a whole number of 1/32768 steps, from -1000 to 999, so 16 bits hold it
        // exactly and the test can compare for equality. The cast to int comes before the
        // subtraction because an unsigned 0 - 1000 would wrap.
        samples[i] = static_cast<float>(static_cast<int>(i % 2000) - 1000) / 32768.0f;
    }
    writeWav(path, samples);

    auto opened = AudioFile::openForReading(path);
    ASSERT_TRUE(opened.ok()) << opened.error().description;
    auto& file = *opened.value();
    EXPECT_EQ(file.length(), 5000);
    EXPECT_EQ(file.processingFormat(), kMono48k);
    // 5000 is not a multiple of 777, so at least one read returns fewer frames than the buffer
    // holds.
    EXPECT_EQ(readAll(file, 777), samples);
    EXPECT_EQ(file.framePosition(), 5000);

    // The reader stands at the end here, so this also covers seeking back after the last read. The
    // ramp repeats only every 2000 frames, so a seek that is a few frames off shows in the values.
    // The limit of 10 wins over the capacity of 100: frames 1234 to 1243 arrive and the position
    // becomes 1244.
    ASSERT_TRUE(file.setFramePosition(1234).ok());
    auto buffer = PcmBuffer::create(kMono48k, 100);
    ASSERT_TRUE(file.read(*buffer, 10).ok());
    ASSERT_EQ(buffer->frameLength(), 10u);
    EXPECT_EQ(buffer->plane(0)[0], samples[1234]);
    EXPECT_EQ(buffer->plane(0)[9], samples[1243]);
    EXPECT_EQ(file.framePosition(), 1244);
}

TEST(AudioFile, readsCommonFormatsMadeByFfmpeg) {
    TemporaryFolder folder;
    struct Case {
        const char* name;
        const char* codecArguments;
        double lengthTolerance;  // compressed formats carry encoder delay and padding
    };
    const Case cases[] = {
        {"tone.wav", "-c:a pcm_s16le", 0},     {"tone.flac", "-c:a flac", 0},
        {"tone.mp3", "-c:a libmp3lame", 0.05}, {"tone.m4a", "-c:a aac", 0.05},
        {"tone.ogg", "-c:a libvorbis", 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder / c.name;
        const auto made = runShell(
            "ffmpeg -v error -y -f lavfi -i 'sine=frequency=440:duration=1:"
            "sample_rate=44100' -ac 2 " +
            std::string(c.codecArguments) + " " + shellQuoted(path));
        ASSERT_EQ(made.exitStatus, 0);
        auto opened = AudioFile::openForReading(path);
        ASSERT_TRUE(opened.ok()) << opened.error().description;
        auto& file = *opened.value();
        EXPECT_EQ(file.processingFormat(), (AudioFormat{44100, 2, CommonFormat::float32, false}));
        // A tolerance of 0 demands exactly 44100 frames from the lossless files; 0.05 lets the
        // others be off by up to 2205.
        EXPECT_NEAR(static_cast<double>(file.length()), 44100, 44100 * c.lengthTolerance);
        // length() is only what the reader states, so the frames it really delivers are counted as
        // well.
        const auto left = readAll(file);
        EXPECT_NEAR(static_cast<double>(left.size()), 44100, 44100 * c.lengthTolerance);
        float peak = 0;
        for (float v : left) {
            peak = std::max(peak, std::fabs(v));
        }
        // lavfi's sine has amplitude 1/8, spread to two channels at -3 dB.
        EXPECT_NEAR(peak, 0.125f * 0.7071f, 0.01f);
    }
}

TEST(AudioFile, readsAnMp3WhoseFramesChangeFormatPartWay) {
    // Regression: the converter was set up from the first frame only, so an MP3 that switched
    // from stereo to mono crashed the reader on its first mono frame (and other changes of
    // layout or rate were read wrongly).
    TemporaryFolder folder;
    // Without a Xing header frame or an ID3v2 tag the output is plain MPEG audio frames, so two
    // such files can be joined byte for byte into one stream.
    auto encode = [&](const char* name, int rate, int channels, int frequency) {
        const auto path = folder / name;
        const auto made = runShell(
            "ffmpeg -v error -y -f lavfi -i 'sine=frequency=" + std::to_string(frequency) +
            ":duration=0.5:sample_rate=" + std::to_string(rate) + "' -ac " +
            std::to_string(channels) + " -c:a libmp3lame -b:a 32k -write_xing 0 -id3v2_version 0 " +
            shellQuoted(path));
        // EXPECT rather than ASSERT, because ASSERT returns no value and this lambda has to return
        // one.
        EXPECT_EQ(made.exitStatus, 0);
        return fileBytes(path);
    };
    struct Case {
        const char* name;
        int firstChannels;
        int secondRate;
        int secondChannels;
    };
    const Case cases[] = {
        {"stereo-then-mono.mp3", 2, 16000, 1},
        {"mono-then-stereo.mp3", 1, 16000, 2},
        {"mono-then-22k.mp3", 1, 22050, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case encodes to the same two names; -y lets ffmpeg overwrite those of the case
        // before.
        auto bytes = encode("first.mp3", 16000, c.firstChannels, 440);
        const auto second = encode("second.mp3", c.secondRate, c.secondChannels, 880);
        bytes.insert(bytes.end(), second.begin(), second.end());
        const auto path = folder / c.name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));

        auto opened = AudioFile::openForReading(path);
        ASSERT_TRUE(opened.ok()) << opened.error().description;
        // The stream header's format, whichever half it was probed from.
        const AudioFormat format = opened.value()->processingFormat();
        auto buffer = PcmBuffer::create(opened.value()->processingFormat(), 1000);
        std::vector<float> all;
        // The status is kept, unlike in readAll(), so that a read that fails at the format change
        // is not taken for the end of the file.
        orvane::Status status = orvane::success();
        while ((status = opened.value()->read(*buffer)).ok() && buffer->frameLength() > 0) {
            all.insert(all.end(), buffer->plane(0), buffer->plane(0) + buffer->frameLength());
        }
        ASSERT_TRUE(status.ok()) << status.error().description;
        // Both halves arrive at the header's rate: a second of audio and the encoders' delay
        // and padding.
        const double seconds = static_cast<double>(all.size()) / format.sampleRate;
        // With a 16000 Hz header this allows 16001 to 19999 frames.
        EXPECT_GT(seconds, 1.0);
        EXPECT_LT(seconds, 1.25);
        float secondHalfPeak = 0;
        // The last quarter starts 0.75 to 0.94 seconds in, past the first half-second file, so
        // only audio from after the change is measured.
        for (std::size_t i = all.size() * 3 / 4; i < all.size(); ++i) {
            secondHalfPeak = std::max(secondHalfPeak, std::fabs(all[i]));
        }
        // lavfi's sine has amplitude 1/8; as stereo each channel has it at -3 dB, which the
        // first channel keeps whether it is read as it is or as the mean of the two.
        EXPECT_NEAR(secondHalfPeak, c.secondChannels == 2 ? 0.125f * 0.7071f : 0.125f, 0.015f);
    }
}

TEST(AudioFile, failsClearlyOnMissingOrBrokenFiles) {
    TemporaryFolder folder;
    EXPECT_FALSE(AudioFile::openForReading(folder / "absent.wav").ok());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is opened.
    std::ofstream(folder / "junk.wav") << "this is not audio at all";
    auto junk = AudioFile::openForReading(folder / "junk.wav");
    ASSERT_FALSE(junk.ok());
    EXPECT_EQ(junk.error().domain, kAudioErrorDomain);
    EXPECT_FALSE(junk.error().description.empty());
    // The folder "no" does not exist, and opening for writing must fail rather than create it.
    EXPECT_FALSE(
        AudioFile::openForWriting(folder / "no" / "such.wav", AudioFileSettings::wav16(48000, 1))
            .ok());
}

TEST(AudioFile, wavThatWouldPassItsSizeLimitFailsInsteadOfCorrupting) {
    // Guards against a RIFF size field that wraps around past 4 GiB and yields a corrupt file.
    TemporaryFolder folder;
    const auto path = folder / "limit.wav";
    // The limit counts sample bytes, not the header: ten 2-byte samples land exactly on 20 and
    // must be accepted, while one more would make 22.
    auto file = orvane::audio::detail::openWavWriterForTesting(path, kMono48k, 20).value();
    ASSERT_TRUE(file->write(*monoBuffer(std::vector<float>(10, 0.1f))).ok());
    auto tooMuch = file->write(*monoBuffer({0.1f}));
    ASSERT_FALSE(tooMuch.ok());
    EXPECT_EQ(tooMuch.error().code, static_cast<long>(AudioErrorCode::fileTooLarge));
    // The refused write must leave the file usable: it still closes and reads back with the ten
    // frames from before.
    ASSERT_TRUE(file->close().ok());
    auto back = AudioFile::openForReading(path);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value()->length(), 10);
}

TEST(AudioFile, writesAacInMpeg4ThatFfprobeReads) {
    TemporaryFolder folder;
    const auto path = folder / "out.m4a";
    auto settings = AudioFileSettings::m4a(48000, 1);
    settings.permissions = 0600;
    auto file = AudioFile::openForWriting(path, settings);
    ASSERT_TRUE(file.ok()) << file.error().description;
    std::vector<float> second(48000);
    for (std::size_t i = 0; i < second.size(); ++i) {
        second[i] = 0.3f * std::sin(2 * 3.14159265f * 440 * static_cast<float>(i) / 48000);
    }
    // One buffer is refilled ten times, 4800 frames each, to make the 48000 of one second. Its
    // frame length stays as monoBuffer() set it, so only the samples are replaced.
    auto buffer = monoBuffer(std::vector<float>(second.begin(), second.begin() + 4800));
    for (int i = 0; i < 10; ++i) {
        std::copy(second.begin() + i * 4800, second.begin() + (i + 1) * 4800, buffer->plane(0));
        ASSERT_TRUE(file.value()->write(*buffer).ok());
    }
    ASSERT_TRUE(file.value()->close().ok());

    orvane::testing::expectOneSecondOfAac48kMono(path);

    // The keyword struct is needed because the function stat hides the type of the same name.
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}
