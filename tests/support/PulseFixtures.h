#pragma once
// Fixtures on the private test sound server that scripts/test starts: null sinks and pipe
// sources owned by one test (unloaded when it ends), a player in another process, a player in
// this process, and a view of the streams the server holds. Use from one test thread.
//
// PULSE_FIXTURES_OR_SKIP() skips the test when the private server is absent, or fails it under
// ORVANE_REQUIRE_SERVICES=1.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/PulseMonitorRecorder.h"
#include "tests/support/ServiceOrSkip.h"

#define PULSE_FIXTURES_OR_SKIP() \
    ORVANE_SERVICE_OR_SKIP(::orvane::testing::privatePulseSink(), "private PulseAudio daemon")

namespace orvane::testing {

// Runs pactl with `args` (fixed text from the test); returns its standard output, or nothing
// when the server has not answered within 10 s.
std::string pactl(const std::string& args);
// `pactl -f json list <what>` parsed, e.g. "source-outputs" or "sink-inputs".
nlohmann::json pactlList(const std::string& what);
// The source outputs (record streams) that this process holds on the server.
int ourRecordStreams();

// The server's default "sink" or "source" (`kind`), by name.
std::string defaultDevice(const std::string& kind);
// Makes `name` the default `kind` and waits (real time, up to 5 s) until the server reports it:
// PipeWire can still report the previous default for a moment after the change.
bool setDefaultDevice(const std::string& kind, const std::string& name);

// A server module loaded for one test, unloaded when this object goes.
class PulseModule {
  public:
    PulseModule(const std::string& name, const std::string& arguments);
    ~PulseModule();
    PulseModule(const PulseModule&) = delete;
    PulseModule& operator=(const PulseModule&) = delete;
    bool ok() const { return index_ >= 0; }

  private:
    long index_ = -1;
};

// A null sink with a name unique to this process.
class NullSink {
  public:
    explicit NullSink(const std::string& tag, std::uint32_t rate = 48000);
    const std::string& name() const { return name_; }
    bool ok() const { return module_->ok(); }

  private:
    std::string name_;
    std::unique_ptr<PulseModule> module_;
};

// Interleaved stereo frames starting at frame `offset`.
using Signal = std::function<void(float* stereo, std::size_t frames, std::size_t offset)>;
Signal sineSignal(double frequency, float amplitude, std::uint32_t rate);
Signal constantSignal(float left, float right);
// A rising ramp on both channels whose every sample tells its frame number (modulo one period),
// so that a recording of it shows each frame lost or repeated.
inline constexpr std::size_t kCountingPeriod = 48000;
Signal countingSignal();

// How a recording of countingSignal() departs from the signal after its first sound: frames of
// the signal that are missing, frames heard twice, and zeros put in between (sound that arrived
// late, not lost).
struct CountingGaps {
    std::size_t missing = 0;
    std::size_t repeated = 0;
    std::size_t insertedZeros = 0;
    std::size_t counted = 0;  // samples of the signal found
};
CountingGaps countingGaps(const std::vector<float>& mono);

// Keeps a null sink rendering at a low latency by recording its monitor from a child process
// (parec). An idle null sink sleeps for its longest latency, up to seconds, before it notices
// a new stream; the waker makes a test's streams start at once, as on a real output.
class SinkWaker {
  public:
    explicit SinkWaker(const std::string& sink);
    ~SinkWaker();
    // Waits (real time) until the monitor delivers data.
    bool waitFlowing(std::chrono::milliseconds timeout = std::chrono::seconds(5));

  private:
    pid_t pid_ = -1;
    int pipe_ = -1;
    std::atomic<bool> flowing_{false};
    std::thread reader_;
};

// A null sink of the test's own, made the server's default and kept awake by a SinkWaker.
// restoreDefault(), which the destructor also runs, makes the previous default sink the default
// again.
class DefaultNullSink {
  public:
    explicit DefaultNullSink(const std::string& tag);
    ~DefaultNullSink();
    DefaultNullSink(const DefaultNullSink&) = delete;
    DefaultNullSink& operator=(const DefaultNullSink&) = delete;
    // Loaded, the default, and its monitor delivering data.
    bool ok() const { return ok_; }
    const std::string& name() const { return sink_.name(); }
    void restoreDefault();

  private:
    std::string previous_;
    NullSink sink_;
    std::unique_ptr<SinkWaker> waker_;
    bool ok_ = false;
};

// Plays `signal` through pacat, a child process, into `sink` until destroyed; an empty `sink`
// plays to the default output and follows it when it changes.
class ForeignPlayer {
  public:
    ForeignPlayer(const std::string& sink, Signal signal, std::uint32_t rate = 48000);
    ~ForeignPlayer();
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int pipe_ = -1;
    std::atomic<bool> running_{true};
    std::thread writer_;
};

// Plays `signal` from inside this process into `sink` until destroyed.
class OwnPlayer {
  public:
    OwnPlayer(const std::string& sink, Signal signal, std::uint32_t rate = 48000);
    ~OwnPlayer();
    bool ok() const { return opened_; }

  private:
    std::atomic<bool> running_{true};
    std::atomic<bool> opened_{false};
    std::atomic<bool> decided_{false};
    std::thread writer_;
};

}  // namespace orvane::testing

namespace orvane::testing {

// A second sound server of the test's own, in a private folder, for cases the shared one must
// not see (no output at all, a server that goes away). apply() points this process at it;
// the destructor ends it and restores the previous server.
class PrivatePulseServer {
  public:
    PrivatePulseServer();
    ~PrivatePulseServer();
    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    bool ok() const { return ready_; }
    const std::string& address() const { return address_; }
    // pactl against this server.
    std::string pactl(const std::string& args) const;
    void apply();
    // The same for the rest of the process: the destructor leaves the environment alone, since a
    // library's thread (a sound-server connection that outlives the test) may be reading it. For
    // a test's own child process.
    void applyForGood();
    // Ends the server at once, as a crash would.
    void kill();
    // Freezes the server (SIGSTOP): its socket still accepts, nothing answers.
    void pause();

  private:
    std::string dir_;
    std::string address_;
    std::string previous_;
    bool hadPrevious_ = false;
    bool applied_ = false;
    bool ready_ = false;
    pid_t pid_ = -1;
};

}  // namespace orvane::testing
