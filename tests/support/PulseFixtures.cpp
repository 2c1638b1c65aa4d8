/*
 * Drives a PulseAudio server through its command-line tools and client library, so tests can make
 * sinks, play known signals and measure what was recorded. Destructors undo what was set up:
 * modules, the default sink, child processes and threads. A signal computes its samples from the
 * absolute frame offset, so successive blocks join without a seam and countingGaps() can tell from
 * a recording which frames were lost or repeated. Each player or waker has one thread serving its
 * pipe or stream, which must end before the object does.
 */
#include "tests/support/PulseFixtures.h"

#include <pulse/simple.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>

#include "tests/support/BecomesTrue.h"
#include "tests/support/EndProcess.h"
#include "tests/support/TiedChild.h"

extern char** environ;

namespace orvane::testing {

std::string pactl(const std::string& args) {
    std::string output;
    // Bounded: a sound server that hangs must fail the test, not hold it.
    const std::string command = "timeout 10 pactl " + args + " 2>/dev/null";
    // pclose() also waits for the shell. If popen() fails the pointer is null, the loop is skipped
    // and the result is empty, just as for a command that fails without output.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        output += buffer;
    }
    return output;
}

nlohmann::json pactlList(const std::string& what) {
    auto parsed = nlohmann::json::parse(pactl("-f json list " + what), nullptr, false);
    // A failed command looks the same as an empty list, so callers can loop without a check.
    return parsed.is_array() ? parsed : nlohmann::json::array();
}

int ourRecordStreams() {
    const std::string pid = std::to_string(getpid());
    int count = 0;
    for (const auto& output : pactlList("source-outputs")) {
        const auto& props = output.value("properties", nlohmann::json::object());
        // The server gives properties as text, hence the comparison with the pid as a string.
        if (props.value("application.process.id", "") == pid) {
            ++count;
        }
    }
    return count;
}

std::string defaultDevice(const std::string& kind) {
    std::string name = pactl("get-default-" + kind);
    // The name is compared and put into later commands, where a trailing newline would break both.
    while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) {
        name.pop_back();
    }
    return name;
}

bool setDefaultDevice(const std::string& kind, const std::string& name) {
    pactl("set-default-" + kind + " " + name);
    // pactl() does not report whether the command worked, so the default is read back until it
    // matches.
    return becomesTrue([&] { return defaultDevice(kind) == name; }, std::chrono::seconds(5));
}

PulseModule::PulseModule(const std::string& name, const std::string& arguments) {
    const std::string out = pactl("load-module " + name + " " + arguments);
    if (!out.empty()) {
        // The command prints the new module's index; strtol() stops at the newline, so "23\n"
        // gives 23. Without output the load failed and index_ is left as it was.
        index_ = std::strtol(out.c_str(), nullptr, 10);
    }
}

PulseModule::~PulseModule() {
    if (index_ >= 0) {
        pactl("unload-module " + std::to_string(index_));
    }
}

// The pid keeps test processes that share a server from using the same sink name: tag "mix" in
// process 123 gives orvane_mix_123. The module's arguments read name_, so name_ must be declared
// before module_.
NullSink::NullSink(const std::string& tag, std::uint32_t rate)
    : name_("orvane_" + tag + "_" + std::to_string(getpid())),
      module_(std::make_unique<PulseModule>("module-null-sink",
                                            "sink_name=" + name_ + " rate=" + std::to_string(rate) +
                                                " format=float32le channels=2")) {}

Signal sineSignal(double frequency, float amplitude, std::uint32_t rate) {
    return [=](float* stereo, std::size_t frames, std::size_t offset) {
        for (std::size_t i = 0; i < frames; ++i) {
            // Time comes from the absolute frame, so the phase carries over between blocks. At
            // 48000 frames a second a 1000 Hz tone repeats every 48 frames and peaks at frame 12.
            const double t = static_cast<double>(offset + i) / rate;
            const float v =
                amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequency * t));
            stereo[2 * i] = stereo[2 * i + 1] = v;
        }
    };
}

// Ignores the offset, as each frame is the same; different values for the two sides let a test
// tell the channels apart.
Signal constantSignal(float left, float right) {
    return [=](float* stereo, std::size_t frames, std::size_t) {
        for (std::size_t i = 0; i < frames; ++i) {
            stereo[2 * i] = left;
            stereo[2 * i + 1] = right;
        }
    };
}

namespace {
// Never zero, so that silence stands apart from the signal.
constexpr float kCountingFloor = 0.05f;
// Floor and span together stay below 0.95, short of full scale at 1.0.
constexpr float kCountingSpan = 0.9f;
}  // namespace

// A ramp that climbs one step a frame and starts over after kCountingPeriod frames, so a sample's
// value gives its place in the period. With a period of 100, frame 250 is step 50 and has the
// value 0.05 + 0.9 * 0.5 = 0.5.
Signal countingSignal() {
    return [](float* stereo, std::size_t frames, std::size_t offset) {
        for (std::size_t i = 0; i < frames; ++i) {
            const auto step = static_cast<float>((offset + i) % kCountingPeriod);
            stereo[2 * i] = stereo[2 * i + 1] =
                kCountingFloor + kCountingSpan * step / static_cast<float>(kCountingPeriod);
        }
    };
}

// Turns each sample back into its step and compares it with the step before. Silence leaves `last`
// alone: zeros put between two neighbouring frames count only as inserted, while zeros that
// replace frames also show up as missing ones.
CountingGaps countingGaps(const std::vector<float>& mono) {
    CountingGaps gaps;
    std::optional<long> last;
    std::size_t zeros = 0;  // since the last sample of the signal
    for (float v : mono) {
        if (v == 0.0f) {
            // Zeros before the first sample of the signal are not counted, as the recording may
            // begin before the playback.
            zeros += last ? 1 : 0;
            continue;
        }
        // Zeros after the last sample of the signal are where the recording ended, not a gap.
        gaps.insertedZeros += std::exchange(zeros, 0);
        const long period = static_cast<long>(kCountingPeriod);
        // Rounding absorbs small errors in the sample: with a period of 100, 0.5 gives 0.45 / 0.9
        // * 100 = 50.
        const long step = std::lround((v - kCountingFloor) / kCountingSpan * period);
        ++gaps.counted;
        if (last) {
            // The frames from the last one to this, folded into (-period / 2, period / 2].
            long advance = ((step - *last) % period + period) % period;
            // More than half a period forward is taken as a move back, since the value alone
            // cannot tell the two apart.
            if (advance > period / 2) {
                advance -= period;
            }
            // An advance of 1 is the next frame in order. With a period of 100, going from 98 to 1
            // advances 3, so 2 frames are missing; going from 50 to 48 advances -2, so 3 frames
            // (48, 49 and 50) are repeated.
            if (advance > 1) {
                gaps.missing += static_cast<std::size_t>(advance - 1);
            } else if (advance < 1) {
                gaps.repeated += static_cast<std::size_t>(1 - advance);
            }
        }
        last = step;
    }
    return gaps;
}

namespace {
// Starts `args` with its standard input (`input` true) or output connected to a pipe; returns
// the child and our end of the pipe.
std::pair<pid_t, int> spawnWithPipe(std::vector<std::string> args, bool input) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {-1, -1};
    }
    const int childEnd = input ? fds[0] : fds[1];
    const int ourEnd = input ? fds[1] : fds[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, childEnd, input ? STDIN_FILENO : STDOUT_FILENO);
    // A child that kept the write end of its own input would never see that input end.
    posix_spawn_file_actions_addclose(&actions, ourEnd);
    std::vector<char*> argv;
    for (auto& arg : args) {
        // The pointers lead into `args`, which is taken by value and so is writable and outlives
        // the spawn.
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        // After a failed spawn the pid's value is unspecified, and endProcess() must not get a
        // stray one.
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // With this copy closed, the child holds the only one: once it ends, our read gets end of file
    // or our write fails, and that is what stops the serving thread.
    close(childEnd);
    return {pid, ourEnd};
}
// Ends a child from spawnWithPipe and the thread that serves its pipe, which stops once the
// child is gone.
void endChild(pid_t pid, std::thread& server, int pipe) {
    // The child goes first because its end unblocks the thread. The pipe is closed only after the
    // join, or the thread might use a descriptor number that has been given out again.
    endProcess(pid);
    if (server.joinable()) {
        server.join();
    }
    if (pipe >= 0) {
        close(pipe);
    }
}

}  // namespace

SinkWaker::SinkWaker(const std::string& sink) {
    // Recording from the sink's monitor keeps the sink in use, and arriving bytes prove that it is
    // running.
    std::tie(pid_, pipe_) = spawnWithPipe(
        {"parec", "--raw", "--latency-msec=10", "--device=" + sink + ".monitor"}, false);
    reader_ = std::thread([this] {
        char buffer[4096];
        // The data is discarded but has to be read, as a full pipe would stall parec. If the spawn
        // failed, the read ends the loop at once.
        while (read(pipe_, buffer, sizeof buffer) > 0) {
            flowing_ = true;
        }
    });
}

SinkWaker::~SinkWaker() {
    endChild(pid_, reader_, pipe_);
}

bool SinkWaker::waitFlowing(std::chrono::milliseconds timeout) {
    return becomesTrue([this] { return flowing_.load(); }, timeout);
}

DefaultNullSink::DefaultNullSink(const std::string& tag)
    : previous_(defaultDevice("sink")), sink_(tag) {
    // The old default was noted before this changes it. ok_ is set only when the sink loaded,
    // became the default and let audio flow.
    if (sink_.ok() && setDefaultDevice("sink", sink_.name())) {
        waker_ = std::make_unique<SinkWaker>(sink_.name());
        ok_ = waker_->waitFlowing();
    }
}

DefaultNullSink::~DefaultNullSink() {
    // Runs before the members are destroyed, so the default moves back while the null sink still
    // exists.
    restoreDefault();
}

void DefaultNullSink::restoreDefault() {
    if (!previous_.empty()) {
        setDefaultDevice("sink", previous_);
        // Emptied so that the destructor, after an explicit restore, leaves a default chosen since
        // then alone.
        previous_.clear();
    }
}

ForeignPlayer::ForeignPlayer(const std::string& sink, Signal signal, std::uint32_t rate) {
    // A write after pacat ended must fail, not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    // At full volume, so the samples reach the sink unchanged.
    std::vector<std::string> args{"pacat",
                                  "--playback",
                                  "--raw",
                                  "--format=float32le",
                                  "--channels=2",
                                  "--rate=" + std::to_string(rate),
                                  "--volume=65536",
                                  "--latency-msec=20",
                                  "--client-name=foreign"};
    // With no sink named, pacat plays to the default one.
    if (!sink.empty()) {
        args.push_back("--device=" + sink);
    }
    std::tie(pid_, pipe_) = spawnWithPipe(std::move(args), true);
    writer_ = std::thread([this, signal = std::move(signal)] {
        // 480 stereo frames, which is 10 ms at 48 kHz and 3840 bytes.
        std::vector<float> block(2 * 480);
        std::size_t offset = 0;
        while (running_) {
            signal(block.data(), 480, offset);
            offset += 480;
            const auto* bytes = reinterpret_cast<const char*>(block.data());
            std::size_t left = block.size() * sizeof(float);
            // write() may take only part of a block; going on from the remainder keeps samples and
            // channels aligned. It blocks while the pipe is full, so pacat sets the pace.
            while (left > 0 && running_) {
                const ssize_t n = write(pipe_, bytes, left);
                if (n <= 0) {
                    return;
                }
                bytes += n;
                left -= static_cast<std::size_t>(n);
            }
        }
    });
}

ForeignPlayer::~ForeignPlayer() {
    // Cleared first so the writer starts no new block; one stuck in write() is freed when
    // endChild() ends pacat.
    running_ = false;
    endChild(pid_, writer_, pipe_);
}

// Plays from a stream of the test process itself, so the server lists that process as the owner,
// unlike ForeignPlayer's child.
OwnPlayer::OwnPlayer(const std::string& sink, Signal signal, std::uint32_t rate) {
    writer_ = std::thread([this, sink, rate, signal = std::move(signal)] {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, rate, 2};
        // -1 leaves a field to the server. The second is the target length, 20 ms of 8-byte
        // frames: 48000 / 50 * 8 = 7680 bytes.
        pa_buffer_attr attr{static_cast<std::uint32_t>(-1),
                            static_cast<std::uint32_t>(rate / 50 * 8),
                            static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                            static_cast<std::uint32_t>(-1)};
        int error = 0;
        pa_simple* out = pa_simple_new(nullptr, "Orvane own playback", PA_STREAM_PLAYBACK,
                                       sink.c_str(), "own tone", &spec, nullptr, &attr, &error);
        // Stored before decided_, so the constructor, once woken, finds the final answer.
        opened_ = out != nullptr;
        decided_ = true;
        decided_.notify_all();
        if (!out) {
            return;
        }
        std::vector<float> block(2 * 480);
        std::size_t offset = 0;
        while (running_) {
            signal(block.data(), 480, offset);
            offset += 480;
            if (pa_simple_write(out, block.data(), block.size() * sizeof(float), &error) < 0) {
                break;
            }
        }
        pa_simple_free(out);
    });
    // Returns once the stream has opened or failed to, so the object never leaves the constructor
    // undecided.
    decided_.wait(false);
}

OwnPlayer::~OwnPlayer() {
    // The writer sees this between blocks and then frees the stream itself.
    running_ = false;
    if (writer_.joinable()) {
        writer_.join();
    }
}

}  // namespace orvane::testing

namespace orvane::testing {

PrivatePulseServer::PrivatePulseServer() {
    // mkdtemp() writes the generated name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/orvane-pulse-XXXXXX";
    if (!mkdtemp(folder)) {
        return;
    }
    dir_ = folder;
    address_ = "unix:" + dir_ + "/native";
    {
        // The enclosing block closes the file, and so flushes it, before the server is started
        // with it.
        std::unique_ptr<FILE, int (*)(FILE*)> config(fopen((dir_ + "/default.pa").c_str(), "w"),
                                                     fclose);
        if (!config) {
            return;
        }
        std::fprintf(config.get(),
                     "load-module module-native-protocol-unix auth-anonymous=1 socket=%s/native\n",
                     dir_.c_str());
    }
    // Home and runtime folders of its own keep this server apart from the user's sound server and
    // settings.
    std::vector<std::string> env{"HOME=" + dir_, "PULSE_RUNTIME_PATH=" + dir_,
                                 "XDG_RUNTIME_DIR=" + dir_, "PATH=/usr/bin:/bin"};
    // -n skips the default startup script, so only the file given with -F is loaded; the idle time
    // of -1 keeps the server up without clients.
    std::vector<std::string> args{"pulseaudio",
                                  "-n",
                                  "-F",
                                  dir_ + "/default.pa",
                                  "--daemonize=no",
                                  "--exit-idle-time=-1",
                                  "--log-target=file:" + dir_ + "/log"};
    // Tied to this process: a test that crashes or is killed leaves no sound server running.
    pid_ = spawnTiedChild(args, STDOUT_FILENO, STDERR_FILENO, env);
    // Up to 100 rounds of 50 ms, so 5 s plus the time the queries take; a failed spawn is not
    // waited for.
    for (int i = 0; i < 100 && pid_ > 0 && !ready_; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ready_ = pactl("info").find("Server Name") != std::string::npos;
    }
}

PrivatePulseServer::~PrivatePulseServer() {
    // Ended before its folder is removed, so it cannot write there meanwhile.
    kill();
    // True only after apply(), so what applyForGood() set outlives the object.
    if (applied_) {
        if (hadPrevious_) {
            setenv("PULSE_SERVER", previous_.c_str(), 1);
        } else {
            unsetenv("PULSE_SERVER");
        }
    }
    if (!dir_.empty()) {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

std::string PrivatePulseServer::pactl(const std::string& args) const {
    // Qualified, because the plain name would call this method again without end.
    return testing::pactl("-s " + address_ + " " + args);
}

void PrivatePulseServer::apply() {
    if (const char* current = std::getenv("PULSE_SERVER")) {
        // Copied at once, as the setenv() below may invalidate the pointer. The flag tells a
        // variable that was empty from one that was not set.
        previous_ = current;
        hadPrevious_ = true;
    }
    setenv("PULSE_SERVER", address_.c_str(), 1);
    applied_ = true;
}

void PrivatePulseServer::applyForGood() {
    setenv("PULSE_SERVER", address_.c_str(), 1);
}

void PrivatePulseServer::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        // Cleared so that the destructor, after an explicit kill(), does not signal a pid that may
        // belong to another process by then.
        pid_ = -1;
    }
}

// Unlike kill(), this keeps the process and its socket, so clients meet a server that does not
// answer.
void PrivatePulseServer::pause() {
    if (pid_ > 0) {
        ::kill(pid_, SIGSTOP);
    }
}

}  // namespace orvane::testing
