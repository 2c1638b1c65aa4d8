// Real-time factor of our PocketSphinx recognizer beside pocketsphinx_continuous, like with
// like, on two sets of espeak-ng speech (16 kHz mono WAV):
//  - a 30-second clip, the sentences padded with silence;
//  - nine speech-only clips of 4 to 11 s (a spoken sentence or two), in three voices, plain, with
//    a tilted spectrum and with noise, so the decoder's adaptation has work to do.
// Each is measured
//  - cold: a new process each run, so both load the model and decode (ours is this program
//    started again with --decode-once, through the recognizer's file request);
//  - warm: decoding only. Ours is a file request in this process once its decoder is pooled;
//    the reference's decoding is its run on the clip less its run on a WAV of no samples, which
//    costs the start-up and model load and decodes nothing (half a second of digital silence
//    still costs it about 50 ms of decoding).
// Ratios are taken within each run (the short clips summed); prints the medians with their range
// over the runs, and for the short clips what a warm request costs beyond the reference's
// decoding.
//
//   build/bench/speech_recognizer_rtf
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "platform/speech/SpeechRecognitionRequest.h"
#include "platform/speech/SpeechRecognizer.h"

extern char** environ;

namespace fs = std::filesystem;

using orvane::bench::Clock;
using orvane::bench::cpuSeconds;
using orvane::bench::processCpuSeconds;
using orvane::bench::secondsSince;

namespace {

constexpr double kClipSeconds = 30.0;
constexpr int kRuns = 7;

bool run(const std::string& command) {
    int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

struct Cost {
    double wall = -1, cpu = 0;  // seconds; wall < 0: the decoding failed

    Cost operator-(const Cost& other) const { return {wall - other.wall, cpu - other.cpu}; }
};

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

// Seconds of audio in the file, as soxi reads it; 0 when it cannot.
double durationOf(const fs::path& clip) {
    FILE* soxi = popen(("soxi -D " + quoted(clip) + " 2>/dev/null").c_str(), "r");
    double seconds = 0;
    if (soxi) {
        if (std::fscanf(soxi, "%lf", &seconds) != 1) {
            seconds = 0;
        }
        pclose(soxi);
    }
    return seconds;
}

struct Clip {
    fs::path path;
    double seconds = 0;
};

// espeak-ng speech as 16 kHz mono 16-bit WAV, through `effects` (sox effects, may be empty) and,
// when `noise` > 0, with pink noise of that amplitude mixed in.
bool speak(const fs::path& folder, const std::string& name, const std::string& voice, int wpm,
           const std::string& text, const std::string& effects, double noise, Clip& clip) {
    const fs::path raw = folder / (name + ".raw.wav"), clean = folder / (name + ".clean.wav");
    clip.path = folder / (name + ".wav");
    if (!run("espeak-ng -v " + voice + " -s " + std::to_string(wpm) + " -w " + quoted(raw) + " '" +
             text + "'") ||
        !run("sox -R " + quoted(raw) + " -r 16000 -c 1 -b 16 " +
             quoted(noise > 0 ? clean : clip.path) + " " + effects + " 2>/dev/null")) {
        return false;
    }
    if (noise > 0) {
        const fs::path hiss = folder / (name + ".noise.wav");
        if (!run("sox -R -n -r 16000 -c 1 -b 16 " + quoted(hiss) + " synth " +
                 std::to_string(durationOf(clean)) + " pinknoise vol " + std::to_string(noise)) ||
            !run("sox -R -m " + quoted(clean) + " " + quoted(hiss) + " -b 16 " + quoted(clip.path) +
                 " 2>/dev/null")) {
            return false;
        }
    }
    clip.seconds = durationOf(clip.path);
    return clip.seconds > 0;
}

// One set of clips measured in one run: cold and warm, ours and the reference's, summed.
struct RunCosts {
    Cost cold[2], warm[2];  // [ours|reference]
    double seconds = 0;
};

void add(Cost& sum, const Cost& cost) {
    sum.wall = std::max(sum.wall, 0.0) + cost.wall;
    sum.cpu += cost.cpu;
}

bool measure(const std::vector<Clip>& clips, const std::string& self, const fs::path& empty,
             RunCosts& costs, std::string& text) {
    const auto reference = [](const fs::path& file) {
        return std::vector<std::string>{"pocketsphinx_continuous", "-infile", file.string(),
                                        "-logfn", "/dev/null"};
    };
    for (const auto& clip : clips) {
        const Cost ourCold = timed({self, "--decode-once", clip.path.string()});
        const Cost theirCold = timed(reference(clip.path));
        const Cost theirStart = timed(reference(empty));
        const Cost ourWarm = decodeWithOurs(clip.path, text);
        if (ourCold.wall < 0 || theirCold.wall < 0 || theirStart.wall < 0 || ourWarm.wall < 0) {
            return false;
        }
        add(costs.cold[0], ourCold);
        add(costs.cold[1], theirCold);
        add(costs.warm[0], ourWarm);
        add(costs.warm[1], theirCold - theirStart);
        costs.seconds += clip.seconds;
    }
    return true;
}

void print(const char* name, const orvane::bench::Spread& s) {
    std::printf(" %s=%.4f (%.4f-%.4f)", name, s.median, s.min, s.max);
}

void report(const std::string& title, const std::vector<RunCosts>& runs) {
    std::printf("\n  %s", title.c_str());
    for (int warm = 0; warm < 2; ++warm) {
        std::printf(warm ? "\n    warm (decode only):" : "\n    cold (load + decode):");
        for (int cpu = 0; cpu < 2; ++cpu) {
            std::vector<double> ours, theirs, ratio;
            for (const auto& r : runs) {
                const Cost& a = warm ? r.warm[0] : r.cold[0];
                const Cost& b = warm ? r.warm[1] : r.cold[1];
                ours.push_back((cpu ? a.cpu : a.wall) / r.seconds);
                theirs.push_back((cpu ? b.cpu : b.wall) / r.seconds);
                ratio.push_back(ours.back() / theirs.back());
            }
            std::printf("\n      %s:", cpu ? "cpu" : "wall");
            print("ours_rtf", orvane::bench::spreadOf(ours));
            print("pocketsphinx_continuous_rtf", orvane::bench::spreadOf(theirs));
            print("ratio", orvane::bench::spreadOf(ratio));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--decode-once") == 0) {
        std::string text;
        return decodeWithOurs(argv[2], text).wall < 0 ? 1 : 0;
    }
    const fs::path folder = fs::temp_directory_path() / "orvane-bench-rtf";
    fs::create_directories(folder);
    const fs::path speech = folder / "speech.wav", empty = folder / "empty.wav";
    Clip padded{folder / "clip.wav", kClipSeconds};
    const std::string text =
        "Good morning everyone. Let us start the weekly meeting. First we will look at the "
        "numbers from last week. Then we will talk about the plan for the next release. "
        "Please keep your questions for the end. Thank you all for joining today.";
    if (!run("espeak-ng -v en-us -s 160 -w " + quoted(speech) + " '" + text + "'") ||
        !run("sox -R " + quoted(speech) + " -r 16000 -c 1 -b 16 " + quoted(padded.path) +
             " pad 0 " + std::to_string(kClipSeconds) + " trim 0 " +
             std::to_string(kClipSeconds)) ||
        !run("sox -R -n -r 16000 -c 1 -b 16 " + quoted(empty) + " trim 0 0")) {
        std::fprintf(stderr, "ERROR: espeak-ng or sox failed\n");
        return 1;
    }
    // Sentences of a meeting, each spoken plain, with a tilted spectrum and with noise.
    const std::vector<std::pair<std::string, int>> sentences = {
        {"Can everyone hear me? I think my microphone was muted a moment ago.", 165},
        {"Please share your screen with the team so that we can all see the slides you made "
         "for the review.",
         160},
        {"The budget for the next quarter is higher than last year, mostly because of the new "
         "hires in support and in the sales team. We will go through the details after lunch.",
         155},
    };
    const std::vector<std::pair<std::string, double>> renderings = {
        {"", 0}, {"bass +15 treble -8 gain -n -3", 0}, {"gain -n -6", 0.03}};
    const std::vector<std::string> voices = {"en-us", "en-us+klatt2", "en-us+klatt3"};
    std::vector<Clip> shortClips;
    for (std::size_t s = 0; s < sentences.size(); ++s) {
        for (std::size_t r = 0; r < renderings.size(); ++r) {
            Clip clip;
            if (!speak(folder, "short-" + std::to_string(s) + std::to_string(r),
                       voices[(s + r) % voices.size()], sentences[s].second, sentences[s].first,
                       renderings[r].first, renderings[r].second, clip) ||
                clip.seconds < 4 || clip.seconds > 11) {
                std::fprintf(stderr, "ERROR: could not make a clip of 4-11 s (%.1f s)\n",
                             clip.seconds);
                return 1;
            }
            shortClips.push_back(clip);
        }
    }
    const std::string self = fs::read_symlink("/proc/self/exe").string();

    std::string ourText, shortText;
    if (decodeWithOurs(padded.path, ourText).wall < 0) {  // pools this process's decoder
        std::fprintf(stderr, "ERROR: no recognizer for en-US\n");
        return 1;
    }
    std::vector<RunCosts> longRuns(kRuns), shortRuns(kRuns);
    for (int i = 0; i < kRuns; ++i) {
        if (!measure({padded}, self, empty, longRuns[i], ourText) ||
            !measure(shortClips, self, empty, shortRuns[i], shortText)) {
            std::fprintf(stderr, "ERROR: a decoding failed\n");
            return 1;
        }
    }
    double shortSeconds = 0;
    std::vector<double> extra;  // CPU ms per warm request beyond the reference's decoding
    for (const auto& r : shortRuns) {
        extra.push_back((r.warm[0].cpu - r.warm[1].cpu) * 1000 / shortClips.size());
        shortSeconds = r.seconds;
    }
    std::printf("speech_recognizer_rtf runs=%d (median (min-max))", kRuns);
    report("long: one clip of 30 s, speech padded with silence", longRuns);
    report("short: " + std::to_string(shortClips.size()) + " speech-only clips of 4-11 s, " +
               std::to_string(static_cast<int>(shortSeconds + 0.5)) + " s in all",
           shortRuns);
    const auto spread = orvane::bench::spreadOf(extra);
    std::printf("\n    warm request beyond the reference's decoding: %.1f ms CPU (%.1f-%.1f)",
                spread.median, spread.min, spread.max);
    std::printf(
        "\n  goal: ratio <= 1.1 on the long clip, <= 1.05 warm on the short ones"
        "\n  ours on the long clip: \"%s\"\n",
        ourText.c_str());
    fs::remove_all(folder);
    return 0;
}
