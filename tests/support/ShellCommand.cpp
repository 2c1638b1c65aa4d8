/*
 * Runs shell commands through a pipe and checks audio files with ffprobe on top of that. The path
 * is quoted for the shell, the output is collected with the exit status, and its key=value lines
 * become fields that a test can compare.
 */
#include "tests/support/ShellCommand.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace orvane::testing {

CommandOutput runShell(const std::string& commandLine) {
    CommandOutput result;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (!pipe) {
        return result;
    }
    std::array<char, 4096> chunk;
    std::size_t n;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
        result.output.append(chunk.data(), n);
    }
    const int status = pclose(pipe);
    // pclose() waits for the shell to end. An exit code of 3 gives 3; a shell ended by a signal
    // has no exit code and gives -1.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string shellQuoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    for (char c : path.string()) {
        // Nothing can be escaped inside single quotes, so a quote in the path closes the string,
        // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace orvane::testing

namespace orvane::testing {

ProbedAudio probeAudio(const std::filesystem::path& path) {
    const auto probe = runShell(
        "ffprobe -v error -select_streams a:0 -show_entries format=format_name,duration:stream="
        "codec_name,sample_rate,channels -of default=noprint_wrappers=1 " +
        shellQuoted(path));
    ProbedAudio result;
    result.exitStatus = probe.exitStatus;
    std::size_t start = 0;
    while (start < probe.output.size()) {
        auto end = probe.output.find('\n', start);
        if (end == std::string::npos) {
            // A last line without a newline runs to the end of the output; start then lands past
            // the end and the loop stops.
            end = probe.output.size();
        }
        const auto line = probe.output.substr(start, end - start);
        start = end + 1;
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const auto key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "format_name") {
            result.formatName = value;
        } else if (key == "codec_name") {
            result.codecName = value;
        } else if (key == "sample_rate") {
            // Text that is not a number gives 0 here.
            result.sampleRate = std::atoi(value.c_str());
        } else if (key == "channels") {
            result.channels = std::atoi(value.c_str());
        } else if (key == "duration") {
            result.durationSeconds = std::atof(value.c_str());
        }
    }
    return result;
}

void expectOneSecondOfAac48kMono(const std::filesystem::path& path) {
    const auto probe = probeAudio(path);
    // A failure here returns from this helper only; the calling test goes on.
    ASSERT_EQ(probe.exitStatus, 0) << path;
    EXPECT_EQ(probe.codecName, "aac");
    EXPECT_EQ(probe.sampleRate, 48000);
    EXPECT_EQ(probe.channels, 1);
    // A backward search from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(probe.formatName.rfind("mov,mp4,m4a", 0), 0u) << probe.formatName;
    EXPECT_NEAR(probe.durationSeconds, 1.0, 0.05);
}

}  // namespace orvane::testing
