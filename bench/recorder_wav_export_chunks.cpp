// The recorder's WAV export of an hour recorded in six chunks of 10 minutes (a stop and a start,
// or an export during the recording, each begin a chunk), beside two plain copies of the same
// bytes: `cat` of the six chunk files into one (the same files ours reads) and `cp` of a file
// holding the export (written in large blocks, which the kernel reads back faster than files
// written a buffer at a time, as the chunks are). The three alternate, 7 runs; medians with
// min–max, and the ratio to each.
//
//   build/bench/recorder_wav_export_chunks
#include <cstdio>

#include "bench/ExportBenchSupport.h"

using namespace orvane;

namespace {

std::string figure(const char* name, const std::vector<double>& seconds) {
    const auto s = bench::spreadOf(seconds);
    char text[96];
    std::snprintf(text, sizeof text, "%s_ms=%.1f (%.1f-%.1f)", name, s.median * 1000, s.min * 1000,
                  s.max * 1000);
    return text;
}

}  // namespace

int main() {
    constexpr int kRuns = 7;
    constexpr int kChunks = 6;
    constexpr double kChunkSeconds = 600;
    auto recorder = SessionAudioRecorder::create();
    for (int chunk = 0; chunk < kChunks; ++chunk) {
        recorder->beginRecording();
        bench::recordSeconds(*recorder, kChunkSeconds);
        recorder->stopRecording();
    }
    const auto folder = recorder->sessionDirectory();
    const auto same = folder / "same-bytes.wav";
    if (Status exported = recorder->exportWAV(same); !exported) {
        std::fprintf(stderr, "ERROR: %s\n", exported.error().description.c_str());
        return 1;
    }
    // The chunks' names hold no character the shell would read.
    std::string catCommand = "exec cat";
    for (int chunk = 0; chunk < kChunks; ++chunk) {
        catCommand += " " + (folder / ("chunk-" + std::to_string(chunk) + ".wav")).string();
    }
    catCommand += " > ";
    std::vector<double> ours, catted, copiedTimes;
    for (int i = 0; i < kRuns; ++i) {
        ours.push_back(bench::timeExportWAV(*recorder, folder / "export.wav"));

        const auto copied = folder / "copied.wav";
        catted.push_back(bench::timeTool("/bin/sh", {"-c", catCommand + copied.string()}));
        std::filesystem::remove(copied);
        copiedTimes.push_back(bench::timeTool("/bin/cp", {same.string(), copied.string()}));
        std::filesystem::remove(copied);
    }
    constexpr double kGoal = 1.2;
    const auto o = bench::spreadOf(ours);
    const double catRatio = o.median / bench::median(catted);
    const double cpRatio = o.median / bench::median(copiedTimes);
    std::printf(
        "recorder_wav_export_chunks input=%dx%.0fs/48kHz/mono bytes=%ju runs=%d "
        "ours_ms=%.1f (%.1f-%.1f) %s %s ratio_cat=%.3f ratio_cp=%.3f goal<=%.2f %s\n",
        kChunks, kChunkSeconds, static_cast<std::uintmax_t>(std::filesystem::file_size(same)),
        kRuns, o.median * 1000, o.min * 1000, o.max * 1000, figure("cat", catted).c_str(),
        figure("cp", copiedTimes).c_str(), catRatio, cpRatio, kGoal,
        cpRatio <= kGoal ? "PASS" : "FAIL");
    recorder->cleanupAndWait(std::chrono::seconds(30));
    return 0;
}
