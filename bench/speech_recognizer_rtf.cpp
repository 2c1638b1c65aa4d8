// Real-time factor of our PocketSphinx recognizer beside pocketsphinx_continuous on the same
// 30-second espeak-ng clip, compared like with like:
//  - cold: a new process each run, so both load the model and decode (ours is this program
//    started again with --decode-once, through the recognizer's file request);
//  - warm: decoding only. Ours is timed in this process once its decoder is pooled; the
//    reference's decoding is its 30 s run less its run on a 0.5 s clip of the same speech,
//    which costs the start-up and model load and next to no decoding.
// Prints the medians with their range over the runs and the two ratios.
//
//   build/bench/speech_recognizer_rtf
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "bench/BenchFigures.h"
#include "platform/speech/SpeechRecognitionRequest.h"
#include "platform/speech/SpeechRecognizer.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kClipSeconds = 30.0;
constexpr double kTinySeconds = 0.5;
constexpr int kRuns = 7;

bool run(const std::string& command) {
    int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Cost {
    double wall = -1, cpu = 0;  // seconds; wall < 0: the decoding failed
};

double cpuSeconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// Runs a program with its output thrown away; its wall and CPU seconds.
Cost timed(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Cost cost;
    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) &&
            WEXITSTATUS(status) == 0) {
            cost = {secondsSince(start), cpuSeconds(usage)};
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return cost;
}

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

// Decodes the file through our recognizer in this process.
Cost decodeWithOurs(const fs::path& clip, std::string& text) {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    const auto start = Clock::now();
    const double cpuBefore = processCpuSeconds();
    auto recognizer = orvane::speech::makeSystemSpeechRecognizer("en-US");
    if (!recognizer) {
        return {};
    }
    auto request = std::make_shared<orvane::speech::SpeechURLRecognitionRequest>(clip);
    auto task = recognizer->recognitionTask(
        request, [&](const std::optional<orvane::speech::SpeechRecognitionResult>& result,
                     const std::optional<orvane::Error>& error) {
            std::lock_guard lock(mutex);
            if (result && result->isFinal) {
                text = result->formattedString;
            }
            if (error || (result && result->isFinal)) {
                finished = true;
                done.notify_all();
            }
        });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished; });
    return {secondsSince(start), processCpuSeconds() - cpuBefore};
}

void print(const char* name, const orvane::bench::Spread& s) {
    std::printf(" %s=%.4f (%.4f-%.4f)", name, s.median, s.min, s.max);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--decode-once") == 0) {
        std::string text;
        return decodeWithOurs(argv[2], text).wall < 0 ? 1 : 0;
    }
    const fs::path folder = fs::temp_directory_path() / "orvane-bench-rtf";
    fs::create_directories(folder);
    const fs::path speech = folder / "speech.wav", clip = folder / "clip.wav",
                   tiny = folder / "tiny.wav";
    const std::string text =
        "Good morning everyone. Let us start the weekly meeting. First we will look at the "
        "numbers from last week. Then we will talk about the plan for the next release. "
        "Please keep your questions for the end. Thank you all for joining today.";
    const auto cut = [&](const fs::path& out, double seconds) {
        return run("sox -R '" + speech.string() + "' -r 16000 -c 1 -b 16 '" + out.string() +
                   "' pad 0 " + std::to_string(seconds) + " trim 0 " + std::to_string(seconds));
    };
    if (!run("espeak-ng -v en-us -s 160 -w '" + speech.string() + "' '" + text + "'") ||
        !cut(clip, kClipSeconds) || !cut(tiny, kTinySeconds)) {
        std::fprintf(stderr, "ERROR: espeak-ng or sox failed\n");
        return 1;
    }
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const auto reference = [](const fs::path& file) {
        return std::vector<std::string>{"pocketsphinx_continuous", "-infile", file.string(),
                                        "-logfn", "/dev/null"};
    };

    // Real-time factors per run, wall and CPU: [cold|warm][ours|reference].
    std::vector<double> wall[2][2], cpu[2][2];
    std::string ourText;
    if (decodeWithOurs(clip, ourText).wall < 0) {  // pools this process's decoder
        std::fprintf(stderr, "ERROR: no recognizer for en-US\n");
        return 1;
    }
    for (int i = 0; i < kRuns; ++i) {
        const Cost ourCold = timed({self, "--decode-once", clip.string()});
        const Cost theirCold = timed(reference(clip));
        const Cost theirTiny = timed(reference(tiny));
        const Cost ourWarm = decodeWithOurs(clip, ourText);
        if (ourCold.wall < 0 || theirCold.wall < 0 || theirTiny.wall < 0 || ourWarm.wall < 0) {
            std::fprintf(stderr, "ERROR: a decoding failed\n");
            return 1;
        }
        const Cost theirWarm{theirCold.wall - theirTiny.wall, theirCold.cpu - theirTiny.cpu};
        const double warmSeconds = kClipSeconds - kTinySeconds;
        for (auto [slot, cost, seconds] :
             {std::tuple{0, ourCold, kClipSeconds}, std::tuple{1, theirCold, kClipSeconds}}) {
            wall[0][slot].push_back(cost.wall / seconds);
            cpu[0][slot].push_back(cost.cpu / seconds);
        }
        wall[1][0].push_back(ourWarm.wall / kClipSeconds);
        cpu[1][0].push_back(ourWarm.cpu / kClipSeconds);
        wall[1][1].push_back(theirWarm.wall / warmSeconds);
        cpu[1][1].push_back(theirWarm.cpu / warmSeconds);
    }
    const auto ratios = [](const std::vector<double>& ours, const std::vector<double>& theirs) {
        std::vector<double> r;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            r.push_back(ours[i] / theirs[i]);
        }
        return orvane::bench::spreadOf(r);
    };
    std::printf("speech_recognizer_rtf clip=%.0fs runs=%d (median (min-max))", kClipSeconds, kRuns);
    for (int warm = 0; warm < 2; ++warm) {
        std::printf(warm ? "\n  warm (decode only):" : "\n  cold (load + decode):");
        for (auto [label, figures] : {std::pair{"wall", wall[warm]}, std::pair{"cpu", cpu[warm]}}) {
            std::printf("\n    %s:", label);
            print("ours_rtf", orvane::bench::spreadOf(figures[0]));
            print("pocketsphinx_continuous_rtf", orvane::bench::spreadOf(figures[1]));
            print("ratio", ratios(figures[0], figures[1]));
        }
    }
    std::printf("\n  goal: ratio <= 1.1 in both\n  ours: \"%s\"\n", ourText.c_str());
    fs::remove_all(folder);
    return 0;
}
