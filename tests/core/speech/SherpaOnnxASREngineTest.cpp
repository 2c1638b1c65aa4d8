/*
 * Drives the speech engine with the fixture pack, live through start, appendAudio and stop, and in
 * batch through transcribeFile. Live results come through onTranscript on a main queue that the
 * test runs by hand, and the fixture class collects them in lines_ with their virtual time, so a
 * test has to run the queue before it looks at them. Spacing checks use that virtual clock and do
 * not depend on how fast the machine decodes. The clips are synthesized speech, and texts are
 * mostly checked by their shape with isFixtureText.
 */
#include "core/speech/SherpaOnnxASREngine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/speech/SherpaASRError.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/dispatch/Clock.h"
#include "tests/core/speech/SherpaFixturePack.h"
#include "tests/support/ManualMainQueue.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/SpeechClips.h"
#include "tests/support/TemporaryFolder.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::fixturePack;
using testing::isFixtureText;
using testing::makeSpokenClip;
using testing::TemporaryFolder;

struct Line {
    std::string text;
    bool isFinal;
    double at;  // virtual seconds at delivery
};

class SherpaOnnxASREngineTest : public ::testing::Test {
  protected:
    // The queue is in place before a test makes its engine, so deliveries wait there until the
    // test runs them.
    void SetUp() override { main_ = testing::ManualMainQueue::install(); }
    void TearDown() override { main_->uninstall(); }

    std::shared_ptr<SherpaOnnxASREngine> makeEngine() {
        auto engine = SherpaOnnxASREngine::create(fixturePack(), 1);
        EXPECT_TRUE(engine.ok());
        // The callback captures the test object and appends to lines_ without a lock. That holds
        // only because deliveries run on the main queue, which the test's own thread drives.
        engine.value()->onTranscript = [this](const std::string& text, bool isFinal) {
            lines_.push_back(
                {text, isFinal, dispatch::seconds(dispatch::now().time_since_epoch())});
        };
        return engine.value();
    }

    // `silence` is in seconds. With an empty text the clip is nothing but that silence, which the
    // tests use for a lead-in and for files without speech.
    fs::path clip(const std::string& name, const std::string& text, double silence, int rate,
                  int channels) {
        fs::path path = makeSpokenClip(folder_ / name, text, silence, rate, channels);
        EXPECT_FALSE(path.empty()) << "espeak-ng or sox failed for " << name;
        return path;
    }

    // Feeds the clip in 10 ms buffers as a capture would, with virtual time following the audio.
    void feedLive(SherpaOnnxASREngine& engine, const fs::path& path) {
        double rate = 0;
        ASSERT_TRUE(testing::feedClip(path, 480, [&](std::shared_ptr<audio::PcmBuffer> buffer) {
            rate = buffer->format().sampleRate;
            // The length comes from the buffer's own rate, so the clock also fits clips that are
            // not 48 kHz: 480 frames last 10 ms at 48000 Hz but 30 ms at 16000 Hz.
            const double seconds = buffer->frameLength() / rate;
            engine.appendAudio(std::move(buffer));
            // The engine has to finish this buffer before the clock moves. Without the wait, the
            // time stamped on a result would depend on decoding speed, and the spacing checks
            // would fail at random.
            engine.waitUntilIdleForTesting();
            main_->advanceSeconds(seconds);
        }));
    }

    // Keeps the order of delivery, which the comparison of neighbouring partials relies on.
    std::vector<Line> lines(bool isFinal) const {
        std::vector<Line> chosen;
        for (const Line& line : lines_) {
            if (line.isFinal == isFinal) {
                chosen.push_back(line);
            }
        }
        return chosen;
    }

    std::shared_ptr<testing::ManualMainQueue> main_;
    TemporaryFolder folder_{"orvane-sherpa-engine"};
    std::vector<Line> lines_;
};

TEST_F(SherpaOnnxASREngineTest, speechWithPausesGivesOneFinalPerSegmentAndSpacedPartials) {
    auto engine = makeEngine();
    ASSERT_TRUE(engine->start("en-US").ok());
    // The virtual clock need not begin at zero, so the times of partials are measured from this
    // point.
    const double startedAt = dispatch::seconds(dispatch::now().time_since_epoch());
    feedLive(*engine, clip("lead.wav", "", 0.5, 48000, 2));
    // The 1.5 s of silence after each sentence is well above the detector's 0.45 s minimum, so
    // each sentence closes a segment of its own. The file name can be reused because a clip is fed
    // to its end before the next one is written.
    for (const char* sentence :
         {"Good morning everyone, thank you for joining the call.",
          "Let us look at the numbers for this quarter.", "We will meet again next week."}) {
        feedLive(*engine, clip("sentence.wav", sentence, 1.5, 48000, 2));
    }
    engine->stop();
    main_->runUntilIdle();

    const auto finals = lines(true);
    ASSERT_EQ(finals.size(), 3u);
    for (const Line& line : finals) {
        EXPECT_TRUE(isFixtureText(line.text)) << line.text;
    }
    const auto partials = lines(false);
    ASSERT_FALSE(partials.empty());
    // Re-recognition runs at most every 0.75 s (the fixture's text grows with the speech, so
    // every run shows).
    EXPECT_GE(partials.size(), 3u);
    // The list runs across all three sentences, so the limit also holds from the last partial of
    // one to the first of the next. The 1e-6 allows for rounding when many 10 ms steps are added
    // up.
    for (std::size_t i = 1; i < partials.size(); ++i) {
        EXPECT_GE(partials[i].at - partials[i - 1].at, 0.75 - 1e-6);
    }
    for (const Line& line : partials) {
        EXPECT_TRUE(isFixtureText(line.text)) << line.text;
        // The first 0.6 s of speech gives no partial: the lead silence plus 0.6 s has passed.
        EXPECT_GE(line.at - startedAt, 0.5 + 0.6);
    }
}

TEST_F(SherpaOnnxASREngineTest, stopDuringSpeechDeliversTheFinalAfterItReturns) {
    auto engine = makeEngine();
    ASSERT_TRUE(engine->start("en-US").ok());
    // 16 kHz mono goes through without a converter.
    feedLive(*engine, clip("open.wav", "This sentence is still being spoken when", 0.0, 16000, 1));
    // Counted and not taken as zero, because the detector may already have closed a segment inside
    // the sentence. The clip has no silence after its last word, so one segment is still open and
    // its final has to come from stop().
    const std::size_t finalsBefore = lines(true).size();
    engine->stop();
    EXPECT_EQ(lines(true).size(), finalsBefore);  // nothing delivered inside stop()
    main_->runUntilIdle();
    const auto finals = lines(true);
    ASSERT_EQ(finals.size(), finalsBefore + 1);
    EXPECT_TRUE(isFixtureText(finals.back().text)) << finals.back().text;

    // Stopped: later buffers are dropped and a second stop() is harmless.
    feedLive(*engine, clip("late.wav", "Nobody hears this.", 1.0, 16000, 1));
    engine->stop();
    main_->runUntilIdle();
    // The late clip ends with 1 s of silence, enough to close a segment, so audio that got through
    // would show as one more final.
    EXPECT_EQ(lines(true).size(), finals.size());
}

TEST_F(SherpaOnnxASREngineTest, transcribeFileJoinsSegmentTextsPerLanguage) {
    // 22050 Hz is not the 16000 Hz the recognizer is configured for, so the file has to be
    // resampled. The 1.5 s of silence at the end of this clip separates the two segments once sox
    // has joined the files.
    const fs::path first = clip("a.wav", "The first sentence of the file.", 1.5, 22050, 1);
    const fs::path second = clip("b.wav", "And here is the second one.", 1.0, 22050, 1);
    const fs::path both = folder_ / "both.wav";
    ASSERT_EQ(testing::runShell("sox " + testing::shellQuoted(first) + " " +
                                testing::shellQuoted(second) + " " + testing::shellQuoted(both))
                  .exitStatus,
              0);

    auto engine = makeEngine();
    auto spaced = engine->transcribeFile(both, "en-US");
    ASSERT_TRUE(spaced.ok()) << spaced.error().description;
    auto joined = engine->transcribeFile(both, "zh-Hans");
    ASSERT_TRUE(joined.ok()) << joined.error().description;

    EXPECT_EQ(spaced.value().segmentCount, 2);
    EXPECT_EQ(joined.value().segmentCount, 2);
    EXPECT_GT(spaced.value().wallMs, 0.0);
    EXPECT_LE(spaced.value().firstPartialMs, spaced.value().wallMs);
    // Each segment's text starts with "hello": joined without spaces, the second one follows
    // the first directly; with spaces the two texts differ exactly by that one space.
    const std::string& z = joined.value().text;
    // Looks for the first "hello" with no space before it. In "hello world hellohello world" the
    // search from 1 finds index 12, which follows a space, and then 17, which follows an "o" and
    // is the boundary. Starting at 1 skips the first word and keeps z[boundary - 1] inside the
    // string.
    std::size_t boundary = z.find("hello", 1);
    while (boundary != std::string::npos && z[boundary - 1] == ' ') {
        boundary = z.find("hello", boundary + 1);
    }
    ASSERT_NE(boundary, std::string::npos) << z;
    EXPECT_TRUE(isFixtureText(z.substr(0, boundary))) << z;
    EXPECT_TRUE(isFixtureText(z.substr(boundary))) << z;
    EXPECT_EQ(spaced.value().text, z.substr(0, boundary) + " " + z.substr(boundary));
}

TEST_F(SherpaOnnxASREngineTest, transcribeFileWithoutSpeechDecodesTheWholeFile) {
    struct Case {
        const char* name;
        double seconds;
        bool expectText;
    };
    // 100 samples are padded to one window and decode to nothing; a second of silence has no
    // segment either, so it is decoded whole (and the fixture reads any second as words).
    for (const Case& c : {Case{"tiny", 100.0 / 16000, false}, Case{"second", 1.0, true}}) {
        SCOPED_TRACE(c.name);
        const fs::path path = clip(std::string(c.name) + ".wav", "", c.seconds, 16000, 1);
        auto engine = makeEngine();
        auto result = engine->transcribeFile(path, "en-US");
        ASSERT_TRUE(result.ok()) << result.error().description;
        if (c.expectText) {
            EXPECT_TRUE(isFixtureText(result.value().text)) << result.value().text;
            // The decode of the whole file counts as one segment, although the detector found
            // none.
            EXPECT_EQ(result.value().segmentCount, 1);
        } else {
            EXPECT_EQ(result.value().text, "");
            EXPECT_EQ(result.value().segmentCount, 0);
            // With no text there is no first partial to time, so the total time is given for it.
            EXPECT_EQ(result.value().firstPartialMs, result.value().wallMs);
        }
    }
}

TEST_F(SherpaOnnxASREngineTest, transcribeFilePassesOnTheReadError) {
    auto engine = makeEngine();
    auto result = engine->transcribeFile(folder_ / "missing.wav", "en-US");
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().description.empty());
}

TEST_F(SherpaOnnxASREngineTest, missingPackNamesTheDefaultFolder) {
    TemporaryFolder home("orvane-sherpa-home");
    // The values are copied because later setenv and unsetenv calls may invalidate what getenv
    // returned.
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdgValue = savedXdg ? savedXdg : "";
    const char* savedPack = std::getenv("ORVANE_PACK_A_DIR");
    const std::string savedPackValue = savedPack ? savedPack : "";
    ::setenv("HOME", home.path().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("ORVANE_PACK_A_DIR", "", 1);

    // The result is only stored here; the ASSERT waits until the environment is restored, since a
    // failing one leaves the test at once and would skip that.
    auto engine = SherpaOnnxASREngine::create();

    ::setenv("HOME", savedHome.c_str(), 1);
    // By now the old pointers serve only as flags: null means the variable was not set, so it is
    // removed again and not set to an empty string.
    savedXdg ? ::setenv("XDG_DATA_HOME", savedXdgValue.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    savedPack ? ::setenv("ORVANE_PACK_A_DIR", savedPackValue.c_str(), 1)
              : ::unsetenv("ORVANE_PACK_A_DIR");

    ASSERT_FALSE(engine.ok());
    // The empty ORVANE_PACK_A_DIR counts as not given, so the message names the folder under HOME.
    EXPECT_EQ(engine.error().description,
              "Pack A models not found at " +
                  (home.path() / ".local/share/orvane/models/pack-a").string() +
                  ". Run scripts/download-pack-a-models.sh.");
}

TEST_F(SherpaOnnxASREngineTest, packFromTheEnvironmentIsUsedAndThreadsAreClamped) {
    const char* saved = std::getenv("ORVANE_PACK_A_DIR");
    const std::string savedValue = saved ? saved : "";
    ::setenv("ORVANE_PACK_A_DIR", ORVANE_FIXTURE_PACK, 1);
    // Without a given pack the lookup reads ORVANE_PACK_A_DIR during this call, so the variable
    // can be put back right after it.
    auto engine = SherpaOnnxASREngine::create(std::nullopt, 100000);
    saved ? ::setenv("ORVANE_PACK_A_DIR", savedValue.c_str(), 1) : ::unsetenv("ORVANE_PACK_A_DIR");

    ASSERT_TRUE(engine.ok()) << engine.error().description;
    EXPECT_EQ(engine.value()->models(), fixturePack());
    // The thread count is kept between 1 and the number of processors online: 100000 comes down to
    // that number, and the 0 below goes up to 1.
    EXPECT_EQ(engine.value()->numThreads(), static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
    auto single = SherpaOnnxASREngine::create(fixturePack(), 0);
    ASSERT_TRUE(single.ok());
    EXPECT_EQ(single.value()->numThreads(), 1);
}

TEST_F(SherpaOnnxASREngineTest, zeroByteModelFailsToStartAndLeavesTheEngineIdle) {
    TemporaryFolder root("orvane-sherpa-broken");
    const SherpaPackAModels pack = testing::copyFixturePack(root.path());
    testing::overwriteFile(pack.senseVoiceModelPath, "");
    auto engine = SherpaOnnxASREngine::create(pack, 1);
    // Creation succeeds although the model is empty; the damage shows only when start() needs the
    // recognizer.
    ASSERT_TRUE(engine.ok());

    const Status started = engine.value()->start("en-US");
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().description,
              "Failed to initialize SenseVoice-Small ONNX recognizer.");
    const Status batch = engine.value()->prepareForBatch("auto");
    EXPECT_FALSE(batch.ok());
    // The engine never started, so this audio and the stop() after it must have no effect.
    feedLive(*engine.value(), clip("ignored.wav", "Nobody hears this.", 0.5, 16000, 1));
    engine.value()->stop();
    main_->runUntilIdle();
    // The whole list is checked, so a stray partial fails the test just as a final would.
    EXPECT_TRUE(lines_.empty());
}

}  // namespace
}  // namespace orvane
