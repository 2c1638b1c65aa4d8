#pragma once
// Runs a command line of the test's own making through the shell and captures its standard
// output, for checking files with real tools (ffmpeg, ffprobe, unzip). Test threads only.

#include <filesystem>
#include <string>

namespace orvane::testing {

struct CommandOutput {
    int exitStatus = -1;
    std::string output;
};

CommandOutput runShell(const std::string& commandLine);
// The path in single quotes, for a command line.
std::string shellQuoted(const std::filesystem::path& path);

}  // namespace orvane::testing

namespace orvane::testing {

// What ffprobe reports about a file's container and first audio stream; exitStatus != 0 when
// ffprobe could not read it.
struct ProbedAudio {
    int exitStatus = -1;
    std::string formatName;
    std::string codecName;
    int sampleRate = 0;
    int channels = 0;
    double durationSeconds = 0;
};
ProbedAudio probeAudio(const std::filesystem::path& path);
// Expects `path` to be one second (±50 ms) of 48 kHz mono AAC in an MPEG-4 file, as ffprobe
// reads it.
void expectOneSecondOfAac48kMono(const std::filesystem::path& path);

}  // namespace orvane::testing
