#pragma once
// Launching a helper program (zip, reference tools) directly with an argument vector, never
// through a shell, and waiting for it. Any thread; the calling thread blocks until the program
// exits (or until its time limit passes). Standard input is inherited, and so are standard
// output and error unless the caller collects them.
//
//   auto status = process::run("/usr/bin/zip", {"-q", "-r", archive, "word"},
//                              {.workingDirectory = folder});
//   if (!status) return status.error();        // could not be launched
//   if (status.value() != 0) { ... }           // ran and failed

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace orvane::process {

struct LaunchOptions {
    // The program's current directory; the caller's own is never changed.
    std::optional<std::filesystem::path> workingDirectory{};
    // How long the program may run; past it, it is killed and the run fails with ETIMEDOUT.
    std::optional<std::chrono::milliseconds> timeout{};
    // When set, what the program writes to its standard output and error is kept here (for
    // naming the cause of a failure; zip, for one, reports errors on standard output) instead of
    // going to ours.
    std::string* messages = nullptr;
};

// Runs `executable` (a path; no search of PATH) with `arguments` after its own name and waits
// for it. Gives its exit status, or the signal number when a signal ended it. Fails with the
// errno of the launch (for example ENOENT for a missing program, in domain "NSPOSIXErrorDomain"),
// or with ETIMEDOUT when the program outlived `options.timeout`.
Result<int> run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                const LaunchOptions& options = {});

}  // namespace orvane::process
