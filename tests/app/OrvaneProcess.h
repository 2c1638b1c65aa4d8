#pragma once
// Command lines that run the real orvane executable as a child of the test, for the tests of
// start-up, quit and later launches. Test threads only; header-only.

#include <filesystem>
#include <string>

#include "tests/support/ShellCommand.h"

namespace orvane::testing {

inline std::filesystem::path orvanePath() {
    return std::filesystem::path(ORVANE_BINARY_DIR) / "Orvane/orvane";
}
// orvanePath(), shell-quoted.
inline std::string orvaneExecutable() {
    return shellQuoted(orvanePath());
}

// The settings, temporary and runtime files of a run in `dir` (shell-quoted), then
// `environment` ("NAME=value ", each followed by a space).
inline std::string orvaneEnvironment(const std::string& dir, const std::string& environment = "") {
    return "TMPDIR=" + dir + " XDG_CONFIG_HOME=" + dir + "/config XDG_RUNTIME_DIR=" + dir + " " +
           environment;
}

// The start of a command line that runs the program offscreen in the background (its pid in
// $pid) with orvaneEnvironment(dir, environment); `wrapper` goes before it.
inline std::string startOrvane(const std::string& dir, const std::string& environment = "",
                               const std::string& wrapper = "") {
    return orvaneEnvironment(dir, environment) + "QT_QPA_PLATFORM=offscreen " + wrapper +
           orvaneExecutable() + " 2>/dev/null & pid=$!; ";
}

// Waits (at most 10 s) until the program in `dir` listens for later launches.
inline std::string awaitRunningCopy(const std::string& dir) {
    return "for i in $(seq 200); do [ -S " + dir +
           "/orvane/instance.socket ] && break; sleep 0.05; done; ";
}

}  // namespace orvane::testing
