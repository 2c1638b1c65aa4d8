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
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/files/FileDescriptor.h"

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
    // The program leads a process group of its own, and what it started stays in it: a time-out
    // kills the whole group, and so does its end (nothing it started outlives the wait).
    bool ownProcessGroup = false;
    // run() only: the program's standard input is a pipe this process holds open until the wait
    // ends. The program reads end-of-file once we stop waiting or are gone (kill -9 included),
    // and can end itself and what it started then.
    bool lifeline = false;
};

// A program started by start() that may still be running. Owned by one thread at a time; the
// destructor closes its input and waits for it.
class RunningProgram {
  public:
    RunningProgram(RunningProgram&& other) noexcept;
    RunningProgram& operator=(RunningProgram&&) = delete;
    ~RunningProgram();

    // Writes `input` to the program's standard input and closes it, so it reads to the end. A
    // program that has gone already is no error here: its exit status tells.
    void finishInput(std::string_view input);
    // Closes the input if still open and waits for the program (within the time limit counted
    // from its start): gives what run() gives. Once only.
    Result<int> wait();

  private:
    friend Result<RunningProgram> start(const std::filesystem::path&,
                                        const std::vector<std::string>&, const LaunchOptions&);
    friend Result<int> run(const std::filesystem::path&, const std::vector<std::string>&,
                           const LaunchOptions&);
    RunningProgram() = default;
    static Result<RunningProgram> launch(const std::filesystem::path& executable,
                                         const std::vector<std::string>& arguments,
                                         const LaunchOptions& options, bool withInput);

    std::filesystem::path executable_;
    int child_ = -1;
    files::FileDescriptor input_;
    files::FileDescriptor messageFile_;
    files::FileDescriptor lifeline_;  // closed once the wait is over
    bool ownsGroup_ = false;
    std::string* messages_ = nullptr;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
};

// Starts `executable` as run() does, with its standard input a channel that the caller fills
// and closes through finishInput(), and returns as soon as it is running: a caller can prepare
// what the program reads while the program starts. Fails with the errno of the launch.
Result<RunningProgram> start(const std::filesystem::path& executable,
                             const std::vector<std::string>& arguments,
                             const LaunchOptions& options = {});

// Runs `executable` (a path; no search of PATH) with `arguments` after its own name and waits
// for it. Gives its exit status, or the signal number when a signal ended it. Fails with the
// errno of the launch (for example ENOENT for a missing program, in domain "NSPOSIXErrorDomain"),
// or with ETIMEDOUT when the program outlived `options.timeout`.
Result<int> run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                const LaunchOptions& options = {});

}  // namespace orvane::process
