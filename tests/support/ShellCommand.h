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
