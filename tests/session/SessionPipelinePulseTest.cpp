// The whole road of a meeting line with the real parts and no window: another process speaks
// into the private sound server, the real tap captures it, a real engine recognises it, the real
// translation client asks the loopback server, and the line is stored while the real recorder
// keeps the audio.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Orvane/session/SessionController.h"
#include "Orvane/session/SessionServices.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/defaults/MemoryStore.h"
#include "tests/support/ManualMainQueue.h"
#include "tests/support/PulseFixtures.h"
#include "tests/support/RecordingTelemetry.h"
#include "tests/support/SpeechClips.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestHttpServer.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

// Long enough that the earbud voice is still speaking while the test looks at the capture.
constexpr const char* kTranslation =
    "This translation is spoken in the earbud voice and must never reach the capture.";

// Playback streams that this process holds on the server (the earbud voice).
int ourPlaybackStreams() {
    const std::string pid = std::to_string(getpid());
    int count = 0;
    for (const auto& input : testing::pactlList("sink-inputs")) {
        const auto& props = input.value("properties", nlohmann::json::object());
        if (props.value("application.process.id", "") == pid) {
            ++count;
        }
    }
    return count;
}

// The clip's samples as a stereo signal, silence once it is over.
testing::Signal clipSignal(const std::filesystem::path& clip) {
    auto samples = std::make_shared<std::vector<float>>();
    testing::feedClip(clip, 4800, [&](std::shared_ptr<audio::PcmBuffer> buffer) {
        samples->insert(samples->end(), buffer->plane(0), buffer->plane(0) + buffer->frameLength());
    });
    return [samples](float* stereo, std::size_t frames, std::size_t offset) {
        for (std::size_t i = 0; i < frames; ++i) {
            const float v = offset + i < samples->size() ? (*samples)[offset + i] : 0.0f;
            stereo[2 * i] = stereo[2 * i + 1] = v;
        }
    };
}

class SessionPipelineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PULSE_FIXTURES_OR_SKIP();
        main_ = testing::ManualMainQueue::install();
        sink_ = std::make_unique<testing::DefaultNullSink>("pipeline");
        ASSERT_TRUE(sink_->ok());
        clip_ = testing::makeSpokenClip(folder_.path() / "sentence.wav", testing::kSpokenSentence,
                                        2.0, 48000, 1);
        ASSERT_FALSE(clip_.empty());
        server_.setDefaultReply({.body = std::string(R"({"choices":[{"message":{"content":")") +
                                         kTranslation + R"("}}]})"});
    }

    void TearDown() override {
        if (controller_) {
            controller_->stopSession();
            main_->runUntil([] { return testing::ourRecordStreams() == 0; }, 5s);
            controller_.reset();
        }
        if (sink_) {
            sink_->restoreDefault();
        }
        if (main_) {
            main_->runUntilIdle();
            main_->uninstall();
        }
    }

    void makeController() {
        SessionDependencies services =
            makeSessionDependencies(std::make_shared<defaults::MemoryStore>());
        services.keyring = nullptr;
        services.telemetry = telemetry_;
        recorder_ = services.recorder;
        controller_ = SessionController::create(std::move(services));
        controller_->setTranslationConfig(
            TranslationConfig{server_.url("/v1/chat/completions"), "sk-test", "test-model",
                              TranslationConfig::WireFormat::openAICompatible});
        controller_->setEarbudVoiceEnabled(true);
    }

    // One spoken sentence, from the start of the run to its stop, with `slug`'s engine.
    void runPipeline(const char* slug) {
        makeController();
        controller_->startSession();
        // A pack is tried and loaded away from the main queue, which goes on meanwhile.
        const bool pack = std::string(slug) == SessionController::kPackEngineSlug;
        EXPECT_EQ(controller_->isLoadingSpeechModel(), pack);
        ASSERT_TRUE(main_->runUntil([&] { return controller_->isRunning(); }, 10s))
            << controller_->statusMessage().value_or("");
        EXPECT_EQ(controller_->activeMeetingEngineSlug(), slug);
        EXPECT_EQ(telemetry_->propsOf(TelemetryEventName::sessionStart).at(0).at("asr_engine"),
                  TelemetryValue::string(slug));

        {
            testing::ForeignPlayer speaker(sink_->name(), clipSignal(clip_));
            EXPECT_TRUE(
                main_->runUntil([&] { return !controller_->currentOriginal().empty(); }, 20s));
            ASSERT_TRUE(main_->runUntil([&] { return !controller_->segments().empty(); }, 30s))
                << "live line: " << controller_->currentOriginal();
            const TranscriptSegment& line = controller_->segments().front();
            EXPECT_FALSE(line.original().empty());
            EXPECT_EQ(line.translated(), kTranslation);
            EXPECT_EQ(line.channel(), TranscriptSegment::Channel::meeting);
            EXPECT_GE(server_.requestCount(), 1u);

            // The recorded duration grows with the run, read by the one-second ticker.
            main_->advanceSeconds(1);
            const double first = controller_->recordedAudioSeconds();
            EXPECT_GT(first, 0.5);
            EXPECT_TRUE(controller_->hasRecordedAudio());

            // Our own voice speaks the translation; the capture hears only the other player,
            // which is silent by now.
            ASSERT_TRUE(main_->runUntil([] { return ourPlaybackStreams() > 0; }, 10s));
            const double voiceFrom = recorder_->recordedDurationSeconds();
            main_->runUntil([] { return false; }, 1500ms);
            const double voiceTo = recorder_->recordedDurationSeconds();
            EXPECT_GT(voiceTo, voiceFrom + 1.0);
            main_->advanceSeconds(1);
            EXPECT_GT(controller_->recordedAudioSeconds(), first);

            controller_->stopSession();
            // No capture stream of ours is left on the server.
            EXPECT_TRUE(main_->runUntil([] { return testing::ourRecordStreams() == 0; }, 5s));
            expectSilentBetween(voiceFrom, voiceTo);
        }
        EXPECT_FALSE(controller_->isRunning());
        EXPECT_EQ(telemetry_->propsOf(TelemetryEventName::sessionEnd).size(), 1u);
    }

    void expectSilentBetween(double fromSeconds, double toSeconds) {
        const auto wav = folder_.path() / "meeting.wav";
        ASSERT_TRUE(controller_->exportAudioWAV(wav).ok());
        std::vector<float> samples;
        testing::feedClip(wav, 4800, [&](std::shared_ptr<audio::PcmBuffer> buffer) {
            samples.insert(samples.end(), buffer->plane(0),
                           buffer->plane(0) + buffer->frameLength());
        });
        const auto from = static_cast<std::size_t>(fromSeconds * 48000);
        const auto to = std::min(samples.size(), static_cast<std::size_t>(toSeconds * 48000));
        ASSERT_LT(from, to);
        float loudest = 0;
        for (std::size_t i = from; i < to; ++i) {
            loudest = std::max(loudest, std::fabs(samples[i]));
        }
        EXPECT_LT(loudest, 1e-3f) << "our own voice was captured";
        // The sentence itself was recorded.
        float sentence = 0;
        for (std::size_t i = 0; i < from; ++i) {
            sentence = std::max(sentence, std::fabs(samples[i]));
        }
        EXPECT_GT(sentence, 0.05f);
    }

    std::shared_ptr<testing::ManualMainQueue> main_;
    std::unique_ptr<testing::DefaultNullSink> sink_;
    testing::TemporaryFolder folder_;
    std::filesystem::path clip_;
    testing::TestHttpServer server_;
    std::shared_ptr<testing::RecordingTelemetry> telemetry_ =
        std::make_shared<testing::RecordingTelemetry>();
    std::shared_ptr<Recorder> recorder_;
    std::shared_ptr<SessionController> controller_;
};

// Keeps ORVANE_PACK_A_DIR as the test needs it and puts it back afterwards.
class PackDirectory {
  public:
    explicit PackDirectory(const char* value) {
        if (const char* old = std::getenv("ORVANE_PACK_A_DIR")) {
            saved_ = old;
        }
        ::setenv("ORVANE_PACK_A_DIR", value, 1);
    }
    ~PackDirectory() {
        saved_ ? ::setenv("ORVANE_PACK_A_DIR", saved_->c_str(), 1)
               : ::unsetenv("ORVANE_PACK_A_DIR");
    }

  private:
    std::optional<std::string> saved_;
};

TEST_F(SessionPipelineTest, aSentencePlayedByAnotherProgramBecomesATranslatedLineOnThePlatform) {
    PackDirectory none("/nonexistent/orvane-pack");
    runPipeline(SessionController::kPlatformEngineSlug);
}

TEST_F(SessionPipelineTest, aSentencePlayedByAnotherProgramBecomesATranslatedLineOnTheModelPack) {
    PackDirectory pack(ORVANE_FIXTURE_PACK);
    runPipeline(SessionController::kPackEngineSlug);
}

// A sound server that stops answering mid-run (here a stopped PulseAudio process): Stop returns
// at once, and the next Start says the server is missing within a few seconds.
TEST(SessionFrozenSoundServer, stopAndTheNextStartNeverWaitOnIt) {
    testing::PrivatePulseServer server;
    ASSERT_TRUE(server.ok());
    server.pactl("load-module module-null-sink sink_name=frozen");
    server.apply();
    PackDirectory none("/nonexistent/orvane-pack");
    auto main = testing::ManualMainQueue::install();
    {
        SessionDependencies services =
            makeSessionDependencies(std::make_shared<defaults::MemoryStore>());
        services.keyring = nullptr;
        auto controller = SessionController::create(std::move(services));
        controller->startSession();
        ASSERT_TRUE(main->runUntil([&] { return controller->isRunning(); }, 10s))
            << controller->statusMessage().value_or("");

        server.pause();
        auto began = std::chrono::steady_clock::now();
        controller->stopSession();
        EXPECT_LT(std::chrono::steady_clock::now() - began, 1s);
        EXPECT_FALSE(controller->isRunning());

        began = std::chrono::steady_clock::now();
        controller->startSession();
        EXPECT_LT(std::chrono::steady_clock::now() - began, 3s);
        EXPECT_EQ(controller->statusMessage(), SessionController::kNoSoundServerText);
        EXPECT_FALSE(controller->isRunning());
        main->runUntil([] { return false; }, 500ms);
    }
    main->runUntilIdle();
    main->uninstall();
}

}  // namespace
}  // namespace orvane
