// Resident memory over an hour of speech, fed faster than real time: espeak-ng meeting
// sentences (with pauses) looped as 10 ms buffers of 48 kHz mono into
//  - by default, a whole session: the SessionController on its real services (the platform
//    recognizer engine with its rotations, the recorder, the translation client talking to a
//    loopback server in a child process that answers every line, so none of the server's
//    memory is counted), with a tap of this program's own that hands the audio over, so no
//    sound server is needed;
//  - with --engine-only, the platform recognizer engine alone.
// Samples VmRSS every minute of audio and prints the least-squares slope in MB per hour of
// audio after the first 15 minutes, with its R², and the size of the transcript kept.
//
//   build/bench/speech_memory_hour [--engine-only] [--minutes 60] [--speed 4]

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "Orvane/session/SessionController.h"
#include "Orvane/session/SessionServices.h"
#include "bench/CaptureBenchSupport.h"
#include "platform/audio/AudioFile.h"
#include "platform/defaults/MemoryStore.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/RunLoop.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace orvane;

namespace {

// A double, so that dividing frame counts by it gives fractions of a second.
constexpr double kRate = 48000;
constexpr std::uint32_t kBufferFrames = 480;

// The meeting speech as 48 kHz mono samples.
std::vector<float> loadMeeting(const fs::path& folder) {
    const std::string raw = (folder / "meeting.raw").string(),
                      wav = (folder / "meeting.wav").string();
    std::vector<float> samples;
    // The raw file is read as interleaved stereo floats and mixed down to one channel. The -R
    // option makes sox use the same random numbers each time, so its output repeats from run to
    // run. A failure is reported as an empty vector, which main() checks.
    if (!bench::writeMeetingSpeech(raw, 60) ||
        !bench::runQuietly("sox -R -t raw -r 48000 -c 2 -e floating-point -b 32 '" + raw +
                           "' -r 48000 -c 1 '" + wav + "'")) {
        return samples;
    }
    auto file = audio::AudioFile::openForReading(wav);
    if (!file) {
        return samples;
    }
    for (;;) {
        // Reads up to 48000 frames at a time. An empty read marks the end of the file; a failed
        // read ends the loop the same way, keeping what was read before it.
        auto buffer = audio::PcmBuffer::create(file.value()->processingFormat(), 48000);
        if (!buffer || !file.value()->read(*buffer).ok() || buffer->frameLength() == 0) {
            return samples;
        }
        samples.insert(samples.end(), buffer->plane(0), buffer->plane(0) + buffer->frameLength());
    }
}

// Hands the audio it is given to the session, as the system tap would.
class FedTap final : public AudioTap {
  public:
    // The callback is replaced as a whole through an atomic pointer, because the feeder thread may
    // be in deliver() while the session sets or clears it on another thread.
    void setBufferCallback(AudioBufferCallback callback) override {
        auto shared = std::make_shared<AudioBufferCallback>(std::move(callback));
        std::atomic_store(&callback_, shared);
    }
    void setStatusCallbacks(StatusCallbacks) override {}
    // The completion is posted to the main queue, not called here, so it runs only when the main
    // loop is being run.
    void start(std::function<void(Status)> completion) override {
        dispatch::mainQueue()->async([completion = std::move(completion)] { completion(0); });
    }
    // This stores a pointer to an empty function, not a null pointer, which is why deliver() tests
    // both. A delivery that has already loaded the old callback can still finish after this
    // returns.
    void stop() override { setBufferCallback(nullptr); }
    void deliver(const std::shared_ptr<audio::PcmBuffer>& buffer) {
        // The local shared pointer keeps the function alive for the whole call, even if it is
        // replaced meanwhile.
        if (auto callback = std::atomic_load(&callback_); callback && *callback) {
            (*callback)(buffer);
        }
    }

  private:
    // Null until the first setBufferCallback(). Use it only through std::atomic_load and
    // std::atomic_store.
    std::shared_ptr<AudioBufferCallback> callback_;
};

// A loopback translation service in a child process: answers every chat completion at once.
constexpr const char* kTranslatorScript = R"(
import http.server
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        body = '{"choices":[{"message":{"content":"\u4f60\u597d\u3002"}}]}'.encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

// The translator's port, read from its first line of output; 0 when it did not start.
int translatorPort(const bench::Child& translator) {
    // The script binds port 0, so the system picks a free port, and the script prints it with a
    // flush. This blocks until that line arrives; if the child exits first, the line stays empty
    // and atoi gives 0.
    std::string line;
    char c;
    while (read(translator.fd, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return std::atoi(line.c_str());
}

struct Fit {
    double slope = 0, r2 = 0;
};

// Fits a line through the points from their deviations from the means; y needs at least as many
// values as x. For x = 0.25, 0.5, 0.75 and y = 100, 101, 102, sxy is 0.5, sxx 0.125 and syy 2, so
// the slope is 4 and R² is 1.
Fit leastSquares(const std::vector<double>& x, const std::vector<double>& y) {
    const double n = static_cast<double>(x.size());
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        mx += x[i] / n;
        my += y[i] / n;
    }
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    // No points, equal x values or a perfectly flat y would divide by zero below; slope and R² are
    // then both 0.
    if (sxx == 0 || syy == 0) {
        return {};
    }
    return {sxy / sxx, sxy * sxy / (sxx * syy)};
}

}  // namespace

int main(int argc, char** argv) {
    bool engineOnly = false;
    double minutes = 60, speed = 4;
    // Unknown arguments are skipped, and so is an option that comes last without its value.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--engine-only") == 0) {
            engineOnly = true;
        } else if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc) {
            minutes = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--speed") == 0 && i + 1 < argc) {
            speed = std::atof(argv[++i]);
        }
    }
    // Installed before the tap and the session exist, since they post to the main queue. That work
    // runs only while this thread is inside runUntil().
    auto loop = std::make_shared<dispatch::RunLoop>();
    dispatch::installMainQueue(loop);
    // The process id keeps runs at the same time out of each other's files.
    const fs::path folder =
        fs::temp_directory_path() / ("orvane-bench-hour-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::vector<float> meeting = loadMeeting(folder);
    if (meeting.empty()) {
        std::fprintf(stderr, "speech_memory_hour: espeak-ng or sox failed\n");
        return 1;
    }

    bench::Child translator = bench::Child::spawn({"python3", "-c", kTranslatorScript}, false);
    const int port = translatorPort(translator);
    if (port <= 0) {
        std::fprintf(stderr, "speech_memory_hour: the loopback translator did not start\n");
        return 1;
    }
    ::setenv("ORVANE_PACK_A_DIR", (folder / "no-pack").c_str(), 1);  // the platform recognizer
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);

    auto tap = std::make_shared<FedTap>();
    std::shared_ptr<SessionController> controller;
    std::shared_ptr<SystemRecognizerASREngine> engine;
    std::atomic<long> finals{0};
    if (engineOnly) {
        engine = SystemRecognizerASREngine::create();
        // Adds 1 for a final result and 0 for a partial one.
        engine->onTranscript = [&](const std::string&, bool isFinal) { finals += isFinal; };
        if (!engine->start("en-US").ok()) {
            std::fprintf(stderr, "speech_memory_hour: the engine did not start\n");
            return 1;
        }
        // In this mode the engine is called straight from the feeder thread, with no session
        // between.
        tap->setBufferCallback([engine](const auto& buffer) { engine->appendAudio(buffer); });
    } else {
        SessionDependencies services =
            makeSessionDependencies(std::make_shared<defaults::MemoryStore>());
        services.keyring = nullptr;
        // Hands out the same tap that the feeder delivers to, so the callback the session sets is
        // the one that gets the audio.
        services.makeTap = [tap] { return tap; };
        services.canCaptureSystemAudio = [] { return true; };
        controller = SessionController::create(std::move(services));
        controller->setTelemetryEnabled(false);
        controller->setTranslationConfig(TranslationConfig{
            "http://127.0.0.1:" + std::to_string(port) + "/v1/chat/completions", "sk-bench",
            "bench", TranslationConfig::WireFormat::openAICompatible});
        controller->startSession();
        // Starting needs the main queue, so the loop must run here; feeding begins only once the
        // session is running.
        if (!loop->runUntil([&] { return controller->isRunning(); }, seconds(20))) {
            std::fprintf(stderr, "speech_memory_hour: the session did not start: %s\n",
                         controller->statusMessage().value_or("").c_str());
            return 1;
        }
    }

    std::vector<double> audioMinutes, megabytes;
    std::atomic<bool> fed{false};
    // Only this thread writes audioMinutes and megabytes, with no lock; the main thread must not
    // read them before the join.
    std::thread feeder([&] {
        const auto format = audio::AudioFormat::make(kRate, 1, false).value();
        const auto start = steady_clock::now();
        const auto total = static_cast<std::uint64_t>(minutes * 60 * kRate);
        std::size_t position = 0;
        for (std::uint64_t frame = 0; frame < total; frame += kBufferFrames) {
            // A new buffer each time: receivers get a shared pointer and may hold it after the
            // call, so reusing one could change audio still waiting to be processed.
            auto buffer = audio::PcmBuffer::create(format, kBufferFrames);
            buffer->setFrameLength(kBufferFrames);
            // The position carries over between buffers and wraps at the end of the speech, which
            // the check for an empty clip in main() makes possible.
            for (std::uint32_t i = 0; i < kBufferFrames;
                 ++i, position = (position + 1) % meeting.size()) {
                buffer->plane(0)[i] = meeting[position];
            }
            tap->deliver(buffer);
            const double audioSeconds = (frame + kBufferFrames) / kRate;
            // Each deadline is counted from the start, so delays do not add up and a late buffer
            // is caught up. At speed 4 a 10 ms buffer is due every 2.5 ms.
            std::this_thread::sleep_until(
                start + duration_cast<nanoseconds>(duration<double>(audioSeconds / speed)));
            // A minute is 2880000 frames, or 6000 buffers, so the buffer that completes one leaves
            // a remainder of 0.
            if (static_cast<std::uint64_t>(audioSeconds * kRate) %
                    static_cast<std::uint64_t>(60 * kRate) <
                kBufferFrames) {
                audioMinutes.push_back(audioSeconds / 60);
                megabytes.push_back(bench::residentMegabytes(getpid()));
                std::printf("%6.1f min %7.1f MB\n", audioMinutes.back(), megabytes.back());
                std::fflush(stdout);
            }
        }
        fed = true;
    });
    // The main thread has to keep running the loop, because the session's main-queue work is done
    // here. An hour at speed 4 takes about 15 minutes, far below the limit.
    loop->runUntil([&] { return fed.load(); }, hours(24));
    feeder.join();
    // Gives the last results time to arrive before the lines are counted.
    loop->runUntil([] { return false; }, seconds(3));

    // Read before the session is stopped. Lines are the stored segments in a session, and the
    // final results when the engine runs alone.
    std::size_t transcriptBytes = 0, lines = 0;
    if (controller) {
        for (const auto& segment : controller->segments()) {
            transcriptBytes += segment.original().size() + segment.translated().size();
        }
        lines = controller->segments().size();
        controller->stopSession();
    } else {
        lines = finals;
        engine->stop();
    }
    // Runs what stopping has posted to the main queue.
    loop->runUntil([] { return false; }, seconds(1));

    std::vector<double> x, y;
    for (std::size_t i = 0; i < audioMinutes.size(); ++i) {
        if (audioMinutes[i] >= 15) {
            // Hours, so that the slope comes out in MB per hour. The sample at exactly 15 minutes
            // is included, which makes y.front() the 15-minute figure printed below.
            x.push_back(audioMinutes[i] / 60);
            y.push_back(megabytes[i]);
        }
    }
    // Fewer than three points give a slope of 0, not a fit: with --minutes 16 only the samples at
    // 15 and 16 minutes remain.
    const Fit fit = x.size() >= 3 ? leastSquares(x, y) : Fit{};
    std::printf(
        "speech_memory_hour %s: %.0f min of audio at %.0fx; VmRSS %.1f MB at 15 min, %.1f MB at "
        "the end; slope after 15 min %.2f MB/hour (R^2 %.2f; goal flat within 5 MB/hour); %zu "
        "lines, %zu bytes of transcript text\n",
        engineOnly ? "engine" : "session", minutes, speed, y.empty() ? 0.0 : y.front(),
        megabytes.empty() ? 0.0 : megabytes.back(), fit.slope, fit.r2, lines, transcriptBytes);
    translator.end();
    fs::remove_all(folder);
    return 0;
}
