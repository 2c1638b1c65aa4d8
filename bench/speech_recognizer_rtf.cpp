// Real-time factor of our PocketSphinx recognizer beside pocketsphinx_continuous on the same
// 30-second espeak-ng clip. Both load the model and decode the whole file; ours goes through
// the recognizer's file request, the path the --benchmark runner drives. Prints one line.
//
//   build/bench/speech_recognizer_rtf
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/speech/SpeechRecognitionRequest.h"
#include "platform/speech/SpeechRecognizer.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kClipSeconds = 30.0;
constexpr int kRuns = 3;

bool run(const std::string& command) {
    int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Decodes the file through our recognizer; returns the wall time in seconds, or -1.
double decodeWithOurs(const fs::path& clip, std::string& text) {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    const auto start = Clock::now();
    auto recognizer = orvane::speech::makeSystemSpeechRecognizer("en-US");
    if (!recognizer) {
        return -1;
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
    return secondsSince(start);
}

}  // namespace

int main() {
    const fs::path folder = fs::temp_directory_path() / "orvane-bench-rtf";
    fs::create_directories(folder);
    const fs::path speech = folder / "speech.wav", clip = folder / "clip.wav";
    const std::string text =
        "Good morning everyone. Let us start the weekly meeting. First we will look at the "
        "numbers from last week. Then we will talk about the plan for the next release. "
        "Please keep your questions for the end. Thank you all for joining today.";
    if (!run("espeak-ng -v en-us -s 160 -w '" + speech.string() + "' '" + text + "'") ||
        !run("sox '" + speech.string() + "' -r 16000 -c 1 -b 16 '" + clip.string() + "' pad 0 " +
             std::to_string(kClipSeconds) + " trim 0 " + std::to_string(kClipSeconds))) {
        std::fprintf(stderr, "ERROR: espeak-ng or sox failed\n");
        return 1;
    }

    std::vector<double> ours, reference;
    std::string ourText;
    for (int i = 0; i < kRuns; ++i) {
        ours.push_back(decodeWithOurs(clip, ourText));
        const auto start = Clock::now();
        if (!run("pocketsphinx_continuous -infile '" + clip.string() +
                 "' -logfn /dev/null > /dev/null 2>&1")) {
            std::fprintf(stderr, "ERROR: pocketsphinx_continuous failed\n");
            return 1;
        }
        reference.push_back(secondsSince(start));
    }
    if (*std::min_element(ours.begin(), ours.end()) < 0) {
        std::fprintf(stderr, "ERROR: no recognizer for en-US\n");
        return 1;
    }
    std::sort(ours.begin(), ours.end());
    std::sort(reference.begin(), reference.end());
    const double ourRtf = ours[kRuns / 2] / kClipSeconds;
    const double referenceRtf = reference[kRuns / 2] / kClipSeconds;
    std::printf(
        "speech_recognizer_rtf clip=%.0fs runs=%d ours_rtf=%.4f "
        "pocketsphinx_continuous_rtf=%.4f ratio=%.3f goal<=1.1 %s\n",
        kClipSeconds, kRuns, ourRtf, referenceRtf, ourRtf / referenceRtf,
        ourRtf / referenceRtf <= 1.1 ? "PASS" : "FAIL");
    std::printf("  ours: \"%s\"\n", ourText.c_str());
    fs::remove_all(folder);
    return 0;
}
