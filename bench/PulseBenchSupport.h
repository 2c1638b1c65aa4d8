#pragma once
// Shared by the system-audio benchmarks: a null sink of the bench's own on the sound server that
// PULSE_SERVER names (start one with scripts/test-services), players and recorders in child
// processes, and a main queue run by the bench's thread. Single-threaded set-up code.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/BenchTiming.h"

namespace orvane::bench {

// pactl's output, or nothing when it fails or the server has not answered within 10 s.
inline std::string pactl(const std::string& args) {
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(
        popen(("timeout 10 pactl " + args + " 2>/dev/null").c_str(), "r"), pclose);
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) {
        output += buffer;
    }
    while (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    return output;
}

// A 48 kHz float null sink made the default output while it lives.
class BenchSink {
  public:
    BenchSink() {
        previous_ = pactl("get-default-sink");
        name_ = "orvane_bench_" + std::to_string(getpid());
        module_ = pactl("load-module module-null-sink sink_name=" + name_ +
                        " rate=48000 format=float32le channels=2");
        pactl("set-default-sink " + name_);
    }
    ~BenchSink() {
        if (!previous_.empty()) {
            pactl("set-default-sink " + previous_);
        }
        if (!module_.empty()) {
            pactl("unload-module " + module_);
        }
    }
    bool ok() const { return !module_.empty(); }
    const std::string& name() const { return name_; }

  private:
    std::string name_, module_, previous_;
};

// A child process with its standard input (`input`) or output on a pipe; ended when it goes,
// so an early return of a bench leaves nothing running.
struct Child {
    pid_t pid = -1;
    int fd = -1;

    Child() = default;
    Child(Child&& other) noexcept
        : pid(std::exchange(other.pid, -1)), fd(std::exchange(other.fd, -1)) {}
    Child& operator=(Child&& other) noexcept {
        if (this != &other) {
            end();
            pid = std::exchange(other.pid, -1);
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    ~Child() { end(); }

    // Started with fork rather than posix_spawn so that the kernel kills the child when the
    // bench goes, however it goes (a crash, Ctrl+C): a recorder or the program left running
    // would go on for good.
    static Child spawn(std::vector<std::string> args, bool input) {
        int fds[2];
        Child child;
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return child;
        }
        const int theirs = input ? fds[0] : fds[1];
        child.fd = input ? fds[1] : fds[0];
        fcntl(child.fd, F_SETPIPE_SZ, 4096);  // keep the writer close to what plays
        std::vector<char*> argv;
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        child.pid = fork();
        if (child.pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) {  // the bench went before the line above
                _exit(127);
            }
            dup2(theirs, input ? STDIN_FILENO : STDOUT_FILENO);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(theirs);
        return child;
    }
    // Ends the child: asked with SIGTERM, killed when it has not gone within 5 s.
    void end() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            pid_t gone = 0;
            for (int i = 0; i < 500 && (gone = waitpid(pid, nullptr, WNOHANG)) == 0; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (gone == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            pid = -1;
        }
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
};

// pacat in a child process playing 48 kHz float stereo into `sink`. `step` runs on the player's
// thread again and again while the player lives: it writes the next block to the descriptor it
// is given and returns false when the write failed.
class PacatPlayer {
  public:
    using Step = std::function<bool(int fd)>;
    PacatPlayer(const std::string& sink, const std::string& clientName, Step step) {
        std::signal(SIGPIPE, SIG_IGN);
        child_ = Child::spawn(
            {"pacat", "--playback", "--raw", "--format=float32le", "--channels=2", "--rate=48000",
             "--device=" + sink, "--latency-msec=10", "--client-name=" + clientName},
            true);
        writer_ = std::thread([this, step = std::move(step)] {
            while (running_ && step(child_.fd)) {
            }
        });
    }
    ~PacatPlayer() {
        running_ = false;
        if (child_.pid > 0) {
            kill(child_.pid, SIGTERM);
        }
        writer_.join();
    }

  private:
    Child child_;
    std::atomic<bool> running_{true};
    std::thread writer_;
};

// pacat in a child process playing silence, or a 440 Hz tone at 0.5 while `tone` is set.
class SwitchablePlayer {
  public:
    explicit SwitchablePlayer(const std::string& sink)
        : player_(sink, "bench-player", [this](int fd) { return writeBlock(fd); }) {}
    std::atomic<bool> tone{false};

  private:
    bool writeBlock(int fd) {
        const bool on = tone;
        for (std::size_t i = 0; i < 128; ++i, ++offset_) {
            const float v = on ? 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 *
                                                                    offset_ / 48000.0))
                               : 0.0f;
            block_[2 * i] = block_[2 * i + 1] = v;
        }
        return write(fd, block_.data(), block_.size() * sizeof(float)) > 0;
    }

    std::vector<float> block_ = std::vector<float>(2 * 128);
    std::size_t offset_ = 0;
    // Last: its thread ends before the state it writes from goes.
    PacatPlayer player_;
};

}  // namespace orvane::bench
