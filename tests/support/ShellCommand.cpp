#include "tests/support/ShellCommand.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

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
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string shellQuoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    for (char c : path.string()) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace orvane::testing
