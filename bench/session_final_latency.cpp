// Time from the end of a spoken sentence on the output to its final line being stored by the
// session controller, through the real tap, engine, translation client (a loopback server that
// answers at once) and transcript; for the platform recognizer and for the model-pack engine.
// Needs a sound server (PULSE_SERVER, see bench/README.md).

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "Orvane/session/SessionController.h"
#include "Orvane/session/SessionServices.h"
#include "bench/PulseBenchSupport.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/defaults/MemoryStore.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "tests/support/PulseFixtures.h"
#include "tests/support/SpeechClips.h"
#include "tests/support/TestHttpServer.h"

namespace orvane::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTrials = 5;

// pacat in a child process playing silence, and the sentence once each time play() is called;
// notes when the last sample of speech was handed to the player.
class SentencePlayer {
  public:
    SentencePlayer(const std::string& sink, std::vector<float> sentence)
        : sentence_(std::move(sentence)),
          speechEnd_(speechEnd(sentence_)),
          player_(sink, "bench-speaker", [this](int fd) { return writeBlock(fd); }) {}
    void play() { playing_ = true; }
    bool finished() const { return !playing_; }
    Clock::time_point speechEndedAt() const { return speechEndedAt_.load(); }

  private:
    // Where the sentence's trailing silence begins.
    static std::size_t speechEnd(const std::vector<float>& sentence) {
        std::size_t end = sentence.size();
        while (end > 0 && std::fabs(sentence[end - 1]) < 1e-3f) {
            --end;
        }
        return end;
    }

    bool writeBlock(int fd) {
        const bool on = playing_;
        for (std::size_t i = 0; i < 128; ++i) {
            const float v = on && position_ + i < sentence_.size() ? sentence_[position_ + i] : 0;
            block_[2 * i] = block_[2 * i + 1] = v;
        }
        if (write(fd, block_.data(), block_.size() * sizeof(float)) <= 0) {
            return false;
        }
        if (!on) {
            return true;
        }
        const std::size_t before = position_;
        position_ += 128;
        if (before < speechEnd_ && position_ >= speechEnd_) {
            speechEndedAt_ = Clock::now();
        }
        if (position_ >= sentence_.size()) {
            position_ = 0;
            playing_ = false;
        }
        return true;
    }

    const std::vector<float> sentence_;
    const std::size_t speechEnd_;
    std::vector<float> block_ = std::vector<float>(2 * 128);
    std::size_t position_ = 0;
    std::atomic<bool> playing_{false};
    std::atomic<Clock::time_point> speechEndedAt_{};
    // Last: its thread ends before the state it writes from goes.
    PacatPlayer player_;
};

struct Figures {
    std::vector<double> seconds;
    std::string slug;
    bool ok = false;
};

// Runs the controller on `loop` (this thread) while a driver thread plays the sentence.
Figures measure(dispatch::RunLoop& loop, const std::string& sink, const std::vector<float>& clip,
                const std::string& endpoint) {
    Figures figures;
    SessionDependencies services =
        makeSessionDependencies(std::make_shared<defaults::MemoryStore>());
    services.keyring = nullptr;
    auto controller = SessionController::create(std::move(services));
    controller->setTelemetryEnabled(false);
    controller->setTranslationConfig(TranslationConfig{
        endpoint, "sk-bench", "bench", TranslationConfig::WireFormat::openAICompatible});
    std::atomic<Clock::time_point> storedAt{};
    std::atomic<std::size_t> stored{0};
    auto subscription = controller->subscribe([&](SessionProperty property) {
        if (property == SessionProperty::segments &&
            controller->segments().size() > stored.load()) {
            storedAt = Clock::now();
            stored = controller->segments().size();
        }
    });

    controller->startSession();
    if (!loop.runUntil([&] { return controller->isRunning(); }, std::chrono::seconds(10))) {
        std::fprintf(stderr, "the run did not start: %s\n",
                     controller->statusMessage().value_or("").c_str());
        return figures;
    }
    figures.slug = controller->activeMeetingEngineSlug();
    {
        SentencePlayer player(sink, clip);
        loop.runUntil([] { return false; }, std::chrono::milliseconds(500));
        for (int trial = 0; trial < kTrials; ++trial) {
            const std::size_t before = stored;
            player.play();
            if (!loop.runUntil([&] { return stored > before; }, std::chrono::seconds(20))) {
                std::fprintf(stderr, "trial %d: no final line stored\n", trial);
                break;
            }
            figures.seconds.push_back(
                std::chrono::duration<double>(storedAt.load() - player.speechEndedAt()).count());
            // Let the sentence and its trailing silence play out before the next one.
            loop.runUntil([&] { return player.finished(); }, std::chrono::seconds(20));
        }
    }
    controller->stopSession();
    loop.runUntil([] { return false; }, std::chrono::milliseconds(200));
    figures.ok = figures.seconds.size() == kTrials;
    return figures;
}

void report(const Figures& figures) {
    if (!figures.ok) {
        std::printf("session_final_latency %s: FAILED\n", figures.slug.c_str());
        return;
    }
    std::vector<double> sorted = figures.seconds;
    std::sort(sorted.begin(), sorted.end());
    std::printf(
        "session_final_latency %s: median %.3f s, worst %.3f s over %d sentences (goal <= 1.0 s)\n",
        figures.slug.c_str(), sorted[sorted.size() / 2], sorted.back(), kTrials);
}

}  // namespace
}  // namespace orvane::bench

int main() {
    using namespace orvane;
    auto loop = std::make_shared<dispatch::RunLoop>();
    dispatch::installMainQueue(loop);

    bench::BenchSink sink;
    if (!sink.ok()) {
        std::fprintf(stderr, "no sound server (set PULSE_SERVER, see bench/README.md)\n");
        return 1;
    }
    testing::SinkWaker waker(sink.name());
    waker.waitFlowing();

    const auto folder =
        std::filesystem::temp_directory_path() / ("orvane-bench-final-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto clipPath =
        testing::makeSpokenClip(folder / "sentence.wav", testing::kSpokenSentence, 2.0, 48000, 1);
    std::vector<float> clip;
    testing::feedClip(clipPath, 4800, [&](std::shared_ptr<audio::PcmBuffer> buffer) {
        clip.insert(clip.end(), buffer->plane(0), buffer->plane(0) + buffer->frameLength());
    });
    if (clip.empty()) {
        std::fprintf(stderr, "espeak-ng clip could not be made\n");
        return 1;
    }

    testing::TestHttpServer server;
    server.setDefaultReply({.body = R"({"choices":[{"message":{"content":"你好，世界。"}}]})"});

    // The platform recognizer: no pack anywhere this process looks.
    ::setenv("ORVANE_PACK_A_DIR", (folder / "no-pack").c_str(), 1);
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    const auto platform =
        bench::measure(*loop, sink.name(), clip, server.url("/v1/chat/completions"));
    // The model-pack engine on the pack named by ORVANE_BENCH_PACK_DIR, else the test pack.
    const char* pack = std::getenv("ORVANE_BENCH_PACK_DIR");
    ::setenv("ORVANE_PACK_A_DIR", pack ? pack : ORVANE_BENCH_PACK, 1);
    const auto packed =
        bench::measure(*loop, sink.name(), clip, server.url("/v1/chat/completions"));

    bench::report(platform);
    bench::report(packed);
    std::filesystem::remove_all(folder);
    return platform.ok && packed.ok ? 0 : 1;
}
