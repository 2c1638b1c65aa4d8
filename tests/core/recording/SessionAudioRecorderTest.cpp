/*
 * Feeds synthetic audio through a SessionAudioRecorder and checks the real files that come out,
 * byte by byte where the result is exact. Helpers build buffers from a known ramp and append them;
 * between beginRecording and stopRecording the recorder writes them to chunk-N.wav in a private
 * session folder. An export then turns the chunks into one WAV or M4A, and the tests compare it
 * with the chunks or with sizes worked out from the frame counts. Later tests take chunks away,
 * watch the folder with inotify or fill a small disk, to check what failures leave behind and what
 * they report. Some tests run ffmpeg, so it must be installed.
 */
#include "core/recording/SessionAudioRecorder.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/dispatch/Semaphore.h"
#include "platform/dispatch/SerialQueue.h"
#include "tests/support/ManualMainQueue.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TemporaryFolder.h"

using namespace orvane;
using orvane::testing::runShell;
using orvane::testing::shellQuoted;
using orvane::testing::SmallFileSystem;
using orvane::testing::TemporaryFolder;

namespace {

// This is the rate and channel count the chunks are stored in, so frames appended in it are
// neither resampled nor mixed. That is why tests using it can demand exact durations and sizes,
// while the ones converting other formats need a tolerance.
const audio::AudioFormat kMono48k{48000, 1, audio::CommonFormat::float32, false};

// A file that cannot be opened reads as an empty string instead of an error. Callers notice
// through a size check, or because substr(44) on an empty string throws.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads a little-endian 32-bit field by taking the highest byte first and shifting it up. The
// bytes 80 BB 00 00 give 0x0000BB80, which is 48000. The caller must make sure that at + 3 lies
// inside the string.
std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        // Without the cast, a byte of 0x80 or more would be sign-extended where char is signed and
        // would set the upper bits of the result.
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

// Appends `frames` frames of `format` in buffers of `perBuffer` frames; every channel of frame i
// carries value(i). The buffer is reused, as capture does.
void appendFrames(SessionAudioRecorder& recorder, const audio::AudioFormat& format,
                  std::uint32_t frames, std::uint32_t perBuffer,
                  const std::function<float(std::uint32_t)>& value) {
    auto buffer = audio::PcmBuffer::create(format, perBuffer);
    for (std::uint32_t start = 0; start < frames; start += perBuffer) {
        // The last buffer may be short: 1000 frames in buffers of 480 go out as 480, 480 and 40.
        const std::uint32_t n = std::min(perBuffer, frames - start);
        for (std::uint32_t f = 0; f < n; ++f) {
            for (std::uint32_t c = 0; c < format.channelCount; ++c) {
                if (format.interleaved) {
                    // Interleaved audio keeps its channels side by side in plane 0, so frame 3 of
                    // a stereo buffer fills indexes 6 and 7. Otherwise each channel has a plane of
                    // its own.
                    buffer->plane(0)[f * format.channelCount + c] = value(start + f);
                } else {
                    buffer->plane(c)[f] = value(start + f);
                }
            }
        }
        // The length is set for each round because the buffer is reused. Left at the previous
        // value, a short last buffer would also carry old frames from the round before.
        buffer->setFrameLength(n);
        recorder.append(*buffer);
    }
}

// A sawtooth from -2000 to 1999 in 16-bit steps, repeating every 4000 frames. The values are whole
// multiples of 1/32768, so they fit 16-bit samples without rounding and a test can name the exact
// number it expects in the file.
float ramp(std::uint32_t i) {
    return static_cast<float>(static_cast<int>(i % 4000) - 2000) / 32768;
}

// `seconds` of the ramp in 10 ms buffers, as capture delivers them.
void appendSeconds(SessionAudioRecorder& recorder, double seconds) {
    appendFrames(recorder, kMono48k, static_cast<std::uint32_t>(seconds * 48000), 480, ramp);
}

// Counts direct entries only, hidden files included, so a leftover partial file whose name starts
// with a dot would show up.
std::size_t entriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Turns the asynchronous export into a blocking call. The completion gets a queue of its own
// because this thread sits in wait and could not run work meant for itself. If nothing arrives
// within 30 seconds, the expectation fails and the caller gets the "no completion" error.
Status exportM4AAndWait(SessionAudioRecorder& recorder, const std::filesystem::path& to) {
    auto queue = dispatch::SerialQueue::create("com.orvane.test-export");
    // The semaphore and the result are shared with the completion by value, so one that arrives
    // after the timeout still writes to live memory and not to a stack frame that is gone.
    auto done = std::make_shared<dispatch::Semaphore>();
    auto outcome = std::make_shared<std::optional<Status>>();
    recorder.exportM4A(
        to,
        [done, outcome](Status status) {
            *outcome = status;
            done->signal();
        },
        queue);
    EXPECT_TRUE(done->wait(std::chrono::seconds(30)));
    return outcome->value_or(Error{"test", 0, "no completion"});
}

// Keeps only the permission bits; st_mode also holds the file type. If stat fails, the zeroed
// struct gives 0, which matches none of the modes the tests expect.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

}  // namespace

TEST(SessionAudioRecorder, recordsOneSecondAsA16BitWavCopiedByteForByte) {
    TemporaryFolder folder;
    auto recorder = SessionAudioRecorder::create();
    const auto sessionDir = recorder->sessionDirectory();
    EXPECT_EQ(sessionDir.parent_path(), std::filesystem::temp_directory_path());
    EXPECT_EQ(sessionDir.filename().string().rfind("orvane-audio-", 0), 0u);
    recorder->beginRecording();
    appendFrames(*recorder, kMono48k, 48000, 480, ramp);
    EXPECT_DOUBLE_EQ(recorder->recordedDurationSeconds(), 1.0);
    EXPECT_TRUE(recorder->hasAudio());
    // Only the owner may enter the folder or read the chunk. Both modes are checked while
    // recording is still going on, not just once the file is finished.
    EXPECT_EQ(modeOf(sessionDir), 0700u);
    EXPECT_EQ(modeOf(sessionDir / "chunk-0.wav"), 0600u);

    const auto destination = folder / "meeting.wav";
    // An existing file at the destination has to be replaced, not appended to or refused.
    std::ofstream(destination) << "an older export";
    recorder->stopRecording();
    ASSERT_TRUE(recorder->exportWAV(destination).ok());
    const auto bytes = fileBytes(destination);
    // A 44-byte header and 48000 frames of 2 bytes each. Offset 24 below holds the sample rate and
    // offset 40 the size of the sample data.
    ASSERT_EQ(bytes.size(), 44u + 96000u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(bytes, 24), 48000u);
    EXPECT_EQ(le32(bytes, 40), 96000u);
    EXPECT_EQ(bytes, fileBytes(sessionDir / "chunk-0.wav"));
    // The first ramp value is -2000, or 0xF830 as 16 bits, so byte 44 is 0x30 and byte 45 is 0xF8.
    // The unsigned casts keep the low byte from spreading its sign over the high one.
    EXPECT_EQ(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[44]) |
                                        static_cast<std::uint8_t>(bytes[45]) << 8),
              -2000);
    // Nothing but the export itself is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(SessionAudioRecorder, joinsSeveralChunksBehindOneHeaderWhateverWroteThem) {
    // Three runs make three chunks; their samples follow each other in the export as they stand.
    // A chunk another program wrote (here ffmpeg, with a LIST chunk in its header) is decoded
    // instead, to the same samples.
    TemporaryFolder folder;
    auto recorder = SessionAudioRecorder::create();
    const std::uint32_t lengths[] = {4800, 480, 9600};
    for (std::uint32_t run = 0; run < 3; ++run) {
        recorder->beginRecording();
        // Shifting the ramp by 1000 per run makes the chunks start at -2000, -1000 and 0. Together
        // with the different lengths, this exposes chunks joined in the wrong order.
        appendFrames(*recorder, kMono48k, lengths[run], 480,
                     [run](std::uint32_t i) { return ramp(i + 1000 * run); });
        recorder->stopRecording();
    }
    ASSERT_TRUE(recorder->hasAudio());
    const auto dir = recorder->sessionDirectory();
    std::string samples;
    for (int chunk = 0; chunk < 3; ++chunk) {
        samples += fileBytes(dir / ("chunk-" + std::to_string(chunk) + ".wav")).substr(44);
    }
    ASSERT_EQ(samples.size(), 2u * (4800 + 480 + 9600));

    ASSERT_TRUE(recorder->exportWAV(folder / "copied.wav").ok());
    const auto copied = fileBytes(folder / "copied.wav");
    ASSERT_EQ(copied.size(), 44 + samples.size());
    // The RIFF size counts everything after its own field, so it is the 36 remaining header bytes
    // plus the samples. Both size fields must cover the joined data, not just the first chunk's.
    EXPECT_EQ(le32(copied, 4), 36 + samples.size());
    EXPECT_EQ(le32(copied, 40), samples.size());
    EXPECT_EQ(copied.substr(8, 28), fileBytes(dir / "chunk-0.wav").substr(8, 28));  // format
    EXPECT_EQ(copied.substr(44), samples);

    const auto foreign = folder / "foreign.wav";
    ASSERT_EQ(runShell("ffmpeg -v error -i " + shellQuoted(dir / "chunk-1.wav") +
                       " -c:a pcm_s16le " + shellQuoted(foreign))
                  .exitStatus,
              0);
    // Makes sure the replacement really has a different header layout. Without the LIST chunk, the
    // export below might take the plain copying path and prove nothing about decoding.
    ASSERT_NE(fileBytes(foreign).find("LIST"), std::string::npos);
    std::filesystem::rename(foreign, dir / "chunk-1.wav");
    ASSERT_TRUE(recorder->exportWAV(folder / "decoded.wav").ok());
    // The whole file is compared, header included, so the foreign LIST chunk must not reach the
    // export either.
    EXPECT_EQ(fileBytes(folder / "decoded.wav"), copied);
}

TEST(SessionAudioRecorder, dropsWhatShouldNotBeRecorded) {
    TemporaryFolder folder;
    auto recorder = SessionAudioRecorder::create();
    appendFrames(*recorder, kMono48k, 4800, 480, ramp);  // before recording begins
    recorder->beginRecording();
    // Has room for 480 frames, but setFrameLength is not called, so it holds no audio and must not
    // make hasAudio true.
    auto empty = audio::PcmBuffer::create(kMono48k, 480);
    recorder->append(*empty);
    EXPECT_FALSE(recorder->hasAudio());

    recorder->stopRecording();  // straight after begin: the empty chunk goes
    EXPECT_EQ(recorder->recordedDurationSeconds(), 0.0);
    EXPECT_FALSE(std::filesystem::exists(recorder->sessionDirectory() / "chunk-0.wav"));
    auto wav = recorder->exportWAV(folder / "none.wav");
    ASSERT_FALSE(wav.ok());
    EXPECT_EQ(wav.error().description, "No meeting audio has been recorded yet.");
    auto m4a = exportM4AAndWait(*recorder, folder / "none.m4a");
    ASSERT_FALSE(m4a.ok());
    EXPECT_EQ(m4a.error().description, "No meeting audio has been recorded yet.");
    EXPECT_FALSE(std::filesystem::exists(folder / "none.wav"));
}

TEST(SessionAudioRecorder, convertsOtherFormatsTo48kMono) {
    auto recorder = SessionAudioRecorder::create();
    recorder->beginRecording();
    const audio::AudioFormat stereo44k{44100, 2, audio::CommonFormat::float32, true};
    appendFrames(*recorder, stereo44k, 44100, 441, [](std::uint32_t i) {
        return 0.25f * std::sin(2 * 3.14159265f * 440 * static_cast<float>(i) / 44100);
    });
    // The tolerance of 10 ms, one input buffer, leaves room for frames that the rate conversion
    // holds back or rounds away.
    EXPECT_NEAR(recorder->recordedDurationSeconds(), 1.0, 0.01);
    // The cached converter is replaced when the format changes.
    appendFrames(*recorder, kMono48k, 4800, 480, ramp);
    const audio::AudioFormat mono16k{16000, 1, audio::CommonFormat::float32, false};
    appendFrames(*recorder, mono16k, 1600, 160, ramp);
    // One second from before, 4800 frames at 48 kHz and 1600 frames at 16 kHz, which add 0.1 s
    // each.
    EXPECT_NEAR(recorder->recordedDurationSeconds(), 1.2, 0.01);
}

TEST(SessionAudioRecorder, exportDuringRecordingSealsAndGoesOnIntoTheNextChunk) {
    TemporaryFolder folder;
    auto recorder = SessionAudioRecorder::create();
    recorder->beginRecording();
    appendFrames(*recorder, kMono48k, 48000, 480, ramp);
    ASSERT_TRUE(recorder->exportWAV(folder / "first.wav").ok());
    // Inverted and halved, so the second chunk starts at +1000 where the first starts at -2000,
    // and repeating the first chunk in the export cannot pass for the second.
    appendFrames(*recorder, kMono48k, 48000, 480, [](std::uint32_t i) { return -ramp(i) / 2; });
    recorder->stopRecording();
    ASSERT_TRUE(recorder->exportWAV(folder / "both.wav").ok());

    const auto first = fileBytes(folder / "first.wav");
    const auto second = fileBytes(recorder->sessionDirectory() / "chunk-1.wav");
    const auto both = fileBytes(folder / "both.wav");
    ASSERT_EQ(first.size(), 44u + 96000u);
    ASSERT_EQ(both.size(), 44u + 192000u);
    EXPECT_EQ(le32(both, 40), 192000u);
    // Bytes 8 to 39 run from the WAVE tag through the data tag. They leave out the two size fields
    // at 4 and 40, which must differ between one second and two.
    EXPECT_EQ(both.substr(8, 32), first.substr(8, 32));  // the chunks' own header layout
    EXPECT_EQ(both.substr(44), first.substr(44) + second.substr(44));  // sample-exact
}

TEST(SessionAudioRecorder, resetWhileRecordingStartsAgainAtChunkZero) {
    auto recorder = SessionAudioRecorder::create();
    const auto dir = recorder->sessionDirectory();
    recorder->beginRecording();
    appendFrames(*recorder, kMono48k, 9600, 480, ramp);
    recorder->stopRecording();
    recorder->beginRecording();  // a second run adds chunk-1
    appendFrames(*recorder, kMono48k, 4800, 480, ramp);
    EXPECT_NEAR(recorder->recordedDurationSeconds(), 0.3, 1e-9);
    EXPECT_TRUE(std::filesystem::exists(dir / "chunk-1.wav"));

    recorder->reset();
    EXPECT_EQ(recorder->recordedDurationSeconds(), 0.0);
    EXPECT_FALSE(std::filesystem::exists(dir / "chunk-1.wav"));
    // There is no new beginRecording here: reset throws the audio away but the recording stays on,
    // so these 480 frames must land in a fresh chunk-0.
    appendFrames(*recorder, kMono48k, 480, 480, ramp);
    EXPECT_NEAR(recorder->recordedDurationSeconds(), 0.01, 1e-9);
    recorder->stopRecording();
    EXPECT_TRUE(recorder->hasAudio());
    EXPECT_TRUE(std::filesystem::exists(dir / "chunk-0.wav"));
    EXPECT_EQ(std::filesystem::file_size(dir / "chunk-0.wav"), 44u + 960u);
}

TEST(SessionAudioRecorder, failedExportLeavesTheOldDestinationUntouched) {
    TemporaryFolder folder;
    // One chunk is exported by copying and two by merging, so the two rounds cover both ways of
    // building the WAV. With two chunks the last one is removed, so the first can still be read
    // before the failure.
    for (int chunks : {1, 2}) {
        SCOPED_TRACE(chunks);
        auto recorder = SessionAudioRecorder::create();
        for (int i = 0; i < chunks; ++i) {
            recorder->beginRecording();
            appendFrames(*recorder, kMono48k, 4800, 480, ramp);
            recorder->stopRecording();
        }
        ASSERT_TRUE(recorder->hasAudio());
        // A chunk lost from under the recorder makes both exports fail part-way.
        std::filesystem::remove(recorder->sessionDirectory() /
                                ("chunk-" + std::to_string(chunks - 1) + ".wav"));
        for (const char* name : {"old.wav", "old.m4a"}) {
            std::ofstream(folder / name) << "the user's earlier export";
        }
        EXPECT_FALSE(recorder->exportWAV(folder / "old.wav").ok());
        EXPECT_FALSE(exportM4AAndWait(*recorder, folder / "old.m4a").ok());
        for (const char* name : {"old.wav", "old.m4a"}) {
            EXPECT_EQ(fileBytes(folder / name), "the user's earlier export") << name;
        }
        // Just the two old exports remain, so neither failed export left a partial file next to
        // them.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
    }
}

TEST(SessionAudioRecorder, exportsWriteNothingIntoTheTemporaryFolder) {
    // A long meeting's export must not need twice its size in the temporary folder: both exports
    // are built beside their destinations, straight from the chunks.
    TemporaryFolder folder;
    auto recorder = SessionAudioRecorder::create();
    for (int run = 0; run < 2; ++run) {  // two chunks, so the WAV is merged, not copied
        recorder->beginRecording();
        appendFrames(*recorder, kMono48k, 24000, 480, ramp);
        recorder->stopRecording();
    }
    ASSERT_TRUE(recorder->hasAudio());
    // The watch starts after the recording has stopped, so the recorder's own chunk writes are not
    // counted. Non-blocking mode matters because the expected outcome is no events at all, and a
    // blocking read would then hang.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, recorder->sessionDirectory().c_str(),
                                  IN_CREATE | IN_MODIFY | IN_MOVED_TO),
              0);

    ASSERT_TRUE(recorder->exportWAV(folder / "meeting.wav").ok());
    const Status m4a = exportM4AAndWait(*recorder, folder / "meeting.m4a");
    ASSERT_TRUE(m4a.ok()) << m4a.error().description;

    alignas(inotify_event) char events[4096];
    const ssize_t got = ::read(watch, events, sizeof events);
    ::close(watch);
    std::vector<std::string> touched;
    // With nothing queued, read returns -1 and the loop does not run. Events vary in size: len
    // covers the name with its padding, so the next one starts at sizeof(inotify_event) + len.
    for (ssize_t at = 0; at > -1 && at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        touched.emplace_back(event->len > 0 ? event->name : "(the folder)");
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    EXPECT_TRUE(touched.empty()) << ::testing::PrintToString(touched);
    EXPECT_EQ(std::filesystem::file_size(folder / "meeting.wav"), 44u + 96000u);
    const auto probe = orvane::testing::probeAudio(folder / "meeting.m4a");
    ASSERT_EQ(probe.exitStatus, 0);
    // Each chunk holds 24000 frames, half a second, so an export of only one of them would measure
    // about 0.5 and fail.
    EXPECT_NEAR(probe.durationSeconds, 1.0, 0.05);  // both chunks, encoded one after the other
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST(SessionAudioRecorder, exportsM4AThatFfprobeReadsAsAac48kMono) {
    TemporaryFolder folder;
    auto main = orvane::testing::ManualMainQueue::install();
    {
        auto recorder = SessionAudioRecorder::create();
        recorder->beginRecording();
        appendFrames(*recorder, kMono48k, 48000, 480, [](std::uint32_t i) {
            return 0.3f * std::sin(2 * 3.14159265f * 440 * static_cast<float>(i) / 48000);
        });
        std::optional<Status> outcome;
        // No queue is passed, so the completion goes to the main queue. Nothing runs there until
        // runUntil pumps it, which is why this test cannot use exportM4AAndWait.
        recorder->exportM4A(folder / "meeting.m4a", [&](Status status) { outcome = status; });
        ASSERT_TRUE(main->runUntil([&] { return outcome.has_value(); },
                                   std::chrono::seconds(30)));  // delivered on the main queue
        ASSERT_TRUE(outcome->ok()) << outcome->error().description;
        for (const auto& entry :
             std::filesystem::directory_iterator(recorder->sessionDirectory())) {
            EXPECT_EQ(entry.path().filename().string().rfind("export-", 0), std::string::npos)
                << entry.path();
        }
    }
    // Comes after the inner scope, so the recorder is destroyed while the manual queue is still
    // installed. The M4A is checked after that, which also shows that it outlives the session
    // folder.
    main->uninstall();
    orvane::testing::expectOneSecondOfAac48kMono(folder / "meeting.m4a");
}

TEST(SessionAudioRecorder, cleanupLeavesNothingInTheTemporaryFolder) {
    std::filesystem::path dir;
    {
        auto recorder = SessionAudioRecorder::create();
        dir = recorder->sessionDirectory();
        recorder->beginRecording();
        appendFrames(*recorder, kMono48k, 4800, 480, ramp);
        // Called in mid-recording on purpose: cleanup has to end the run and delete the folder
        // along with the chunk still being written.
        ASSERT_TRUE(recorder->cleanupAndWait(std::chrono::seconds(10)));
        EXPECT_FALSE(std::filesystem::exists(dir));
        EXPECT_FALSE(recorder->hasAudio());

        recorder->beginRecording();  // recording again re-creates the private folder
        appendFrames(*recorder, kMono48k, 480, 480, ramp);
        EXPECT_TRUE(recorder->hasAudio());
        EXPECT_EQ(modeOf(dir), 0700u);
        EXPECT_TRUE(std::filesystem::exists(dir / "chunk-1.wav"));  // the index keeps counting
    }
    EXPECT_FALSE(std::filesystem::exists(dir));  // destruction cleans up too
    auto other = SessionAudioRecorder::create();
    EXPECT_NE(other->sessionDirectory(), dir);
}

TEST(RecorderOnAFullDisk, stopsKeepsWhatItWroteAndSaysWhyUntilItBeginsAgain) {
    // Regression: a full disk stopped the recording without a word, and the export of half the
    // meeting looked complete.
    SmallFileSystem disk(512 * 1024);
    ORVANE_SKIP_UNLESS_MOUNTED(disk);
    TemporaryFolder exports;
    auto recorder = SessionAudioRecorder::createIn(disk.path());
    const auto filler = disk.path() / "filler";
    // Takes 256 KiB of the 512, leaving at most 262144 bytes. At 96000 bytes per second that is
    // about 2.7 s of audio, hence the bounds of 1 and 3 seconds below.
    std::ofstream(filler) << std::string(256 * 1024, 'x');
    recorder->beginRecording();
    appendSeconds(*recorder, 5);  // 480 KB: more than is left

    const auto failure = recorder->recordingFailure();
    ASSERT_TRUE(failure.has_value());
    const std::string reason =
        "Could not write the recording in " + disk.path().string() + ": No space left on device";
    EXPECT_EQ(failure->reason, reason);
    EXPECT_EQ(failure->number, 1u);
    const double kept = recorder->recordedDurationSeconds();
    EXPECT_GT(kept, 1.0);
    EXPECT_LT(kept, 3.0);
    EXPECT_DOUBLE_EQ(failure->atSeconds, kept);
    appendSeconds(*recorder, 0.5);  // dropped: the recording has stopped
    EXPECT_DOUBLE_EQ(recorder->recordedDurationSeconds(), kept);

    // Everything written before the failure is exported, as a whole WAV.
    ASSERT_TRUE(recorder->exportWAV(exports / "half.wav").ok());
    // Rounded, not truncated, because the duration is a floating-point number and kept * 48000 may
    // come out just below the whole frame count.
    const auto keptFrames = static_cast<std::uintmax_t>(std::llround(kept * 48000));
    EXPECT_EQ(std::filesystem::file_size(exports / "half.wav"), 44 + 2 * keptFrames);

    // Still full: beginning again fails again, and says so as a new failure.
    recorder->stopRecording();
    // Uses up what space is left, so the next run fails on starting its chunk, not part-way
    // through as the first did. The reason must read the same in both cases.
    const auto rest = disk.fill("rest");
    recorder->beginRecording();
    appendSeconds(*recorder, 0.1);
    ASSERT_TRUE(recorder->recordingFailure().has_value());
    EXPECT_EQ(recorder->recordingFailure()->number, 2u);
    EXPECT_EQ(recorder->recordingFailure()->reason, reason);  // a new chunk that could not start
    EXPECT_DOUBLE_EQ(recorder->recordedDurationSeconds(), kept);

    // Room again: the next run records, and the audio stays marked incomplete until a reset.
    std::filesystem::remove(filler);
    std::filesystem::remove(rest);
    recorder->stopRecording();
    recorder->beginRecording();
    appendSeconds(*recorder, 0.5);
    EXPECT_DOUBLE_EQ(recorder->recordedDurationSeconds(), kept + 0.5);
    // A run that succeeds neither clears the earlier failure nor raises its number.
    EXPECT_EQ(recorder->recordingFailure()->number, 2u);
    recorder->reset();
    EXPECT_FALSE(recorder->recordingFailure().has_value());
    appendSeconds(*recorder, 0.5);
    EXPECT_DOUBLE_EQ(recorder->recordedDurationSeconds(), 0.5);
    // The session folder lives on the small disk, so it is cleared before the disk goes out of
    // scope.
    recorder->cleanupAndWait(std::chrono::seconds(5));
}

TEST(RecorderOnAFullDisk, exportErrorsNameTheDestinationNeverTheHiddenPartialFile) {
    // Regression: a failed export named the hidden ".<name>.<uuid>.part" file it was building.
    SmallFileSystem disk(64 * 1024);
    ORVANE_SKIP_UNLESS_MOUNTED(disk);
    for (const int chunks : {1, 3}) {
        SCOPED_TRACE(chunks);
        // The chunks go to the usual temporary folder and only the destinations are on the full
        // disk, so recording succeeds and just the exports fail.
        auto recorder = SessionAudioRecorder::create();
        for (int i = 0; i < chunks; ++i) {
            recorder->beginRecording();
            appendSeconds(*recorder, 1);  // 96 KB, more than the disk holds
            recorder->stopRecording();
        }
        const auto wav = disk.path() / "meeting.wav";
        const auto m4a = disk.path() / "meeting.m4a";
        disk.fill();
        const Status wavExported = recorder->exportWAV(wav);
        const Status m4aExported = exportM4AAndWait(*recorder, m4a);
        for (const auto& [status, destination] :
             {std::pair{wavExported, wav}, {m4aExported, m4a}}) {
            ASSERT_FALSE(status.ok()) << destination;
            const std::string& text = status.error().description;
            EXPECT_NE(text.find(destination.string()), std::string::npos) << text;
            EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
            // The text may name neither the partial file being written nor the chunk being read,
            // since the user knows only the destination.
            EXPECT_EQ(text.find(".part"), std::string::npos) << text;
            EXPECT_EQ(text.find("chunk-"), std::string::npos) << text;
        }
        EXPECT_EQ(entriesIn(disk.path()), 1u);  // the filler only
        // Frees the disk so that the second round starts empty and fills it again itself.
        std::filesystem::remove(disk.path() / "filler");
        recorder->cleanupAndWait(std::chrono::seconds(5));
    }
}
