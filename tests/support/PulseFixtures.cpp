#include "tests/support/PulseFixtures.h"

#include <pulse/simple.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <numbers>
#include <thread>

extern char** environ;

namespace orvane::testing {

std::string pactl(const std::string& args) {
    std::string output;
    const std::string command = "pactl " + args + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        output += buffer;
    }
    return output;
}

nlohmann::json pactlList(const std::string& what) {
    auto parsed = nlohmann::json::parse(pactl("-f json list " + what), nullptr, false);
    return parsed.is_array() ? parsed : nlohmann::json::array();
}

int ourRecordStreams() {
    const std::string pid = std::to_string(getpid());
    int count = 0;
    for (const auto& output : pactlList("source-outputs")) {
        const auto& props = output.value("properties", nlohmann::json::object());
        if (props.value("application.process.id", "") == pid) {
            ++count;
        }
    }
    return count;
}

PulseModule::PulseModule(const std::string& name, const std::string& arguments) {
    const std::string out = pactl("load-module " + name + " " + arguments);
    if (!out.empty()) {
        index_ = std::strtol(out.c_str(), nullptr, 10);
    }
}

PulseModule::~PulseModule() {
    if (index_ >= 0) {
        pactl("unload-module " + std::to_string(index_));
    }
}

NullSink::NullSink(const std::string& tag, std::uint32_t rate)
    : name_("orvane_" + tag + "_" + std::to_string(getpid())),
      module_(std::make_unique<PulseModule>("module-null-sink",
                                            "sink_name=" + name_ + " rate=" + std::to_string(rate) +
                                                " format=float32le channels=2")) {}

Signal sineSignal(double frequency, float amplitude, std::uint32_t rate) {
    return [=](float* stereo, std::size_t frames, std::size_t offset) {
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(offset + i) / rate;
            const float v =
                amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequency * t));
            stereo[2 * i] = stereo[2 * i + 1] = v;
        }
    };
}

Signal constantSignal(float left, float right) {
    return [=](float* stereo, std::size_t frames, std::size_t) {
        for (std::size_t i = 0; i < frames; ++i) {
            stereo[2 * i] = left;
            stereo[2 * i + 1] = right;
        }
    };
}

ForeignPlayer::ForeignPlayer(const std::string& sink, Signal signal, std::uint32_t rate) {
    // A write after pacat ended must fail, not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const std::string device = "--device=" + sink;
    const std::string rateArg = "--rate=" + std::to_string(rate);
    std::vector<std::string> args{"pacat",
                                  "--playback",
                                  "--raw",
                                  "--format=float32le",
                                  "--channels=2",
                                  rateArg,
                                  device,
                                  "--latency-msec=20",
                                  "--client-name=foreign"};
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "pacat", &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    pipe_ = fds[1];
    writer_ = std::thread([this, signal = std::move(signal)] {
        std::vector<float> block(2 * 480);
        std::size_t offset = 0;
        while (running_) {
            signal(block.data(), 480, offset);
            offset += 480;
            const auto* bytes = reinterpret_cast<const char*>(block.data());
            std::size_t left = block.size() * sizeof(float);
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
    running_ = false;
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
    }
    if (writer_.joinable()) {
        writer_.join();
    }
    if (pipe_ >= 0) {
        close(pipe_);
    }
    if (pid_ > 0) {
        waitpid(pid_, nullptr, 0);
    }
}

OwnPlayer::OwnPlayer(const std::string& sink, Signal signal, std::uint32_t rate) {
    writer_ = std::thread([this, sink, rate, signal = std::move(signal)] {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, rate, 2};
        pa_buffer_attr attr{static_cast<std::uint32_t>(-1),
                            static_cast<std::uint32_t>(rate / 50 * 8),
                            static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                            static_cast<std::uint32_t>(-1)};
        int error = 0;
        pa_simple* out = pa_simple_new(nullptr, "Orvane own playback", PA_STREAM_PLAYBACK,
                                       sink.c_str(), "own tone", &spec, nullptr, &attr, &error);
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
    decided_.wait(false);
}

OwnPlayer::~OwnPlayer() {
    running_ = false;
    if (writer_.joinable()) {
        writer_.join();
    }
}

}  // namespace orvane::testing
