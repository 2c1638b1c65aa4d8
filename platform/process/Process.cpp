/*
 * Starts a helper with posix_spawn, optionally feeds its standard input, and turns its end into a
 * status or an error. launch() sets up the descriptors and spawn settings and hands over a
 * RunningProgram; start() returns that handle, while run() waits on it at once. wait() reaps the
 * child and sets child_ to -1, which tells the destructor that nothing is left to wait for. A
 * failed launch leaves child_ at -1 too, so its early returns do not block.
 */
#include "platform/process/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/files/FileDescriptor.h"
#include "platform/files/PrivateFiles.h"

extern char** environ;

namespace orvane::process {

namespace {

// Ties the C object to a scope, so each early return in launch() still destroys it.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

struct SpawnAttributes {
    posix_spawnattr_t attributes;
    SpawnAttributes() { posix_spawnattr_init(&attributes); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

Error launchError(int code, const std::filesystem::path& executable) {
    return Error{files::kPosixErrorDomain, code,
                 "Could not launch " + executable.string() + ": " + std::strerror(code)};
}

// Waits for the child until `timeout` has passed; false when it is still running then. A pidfd
// wakes us the moment it exits; where the kernel has none, we look every few milliseconds.
bool waitForExit(pid_t child, std::chrono::milliseconds timeout) {
    // A fixed deadline on the steady clock: each round recomputes what is left, so interrupted
    // polls do not lengthen the wait and clock changes do not affect it.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        if (pidfd >= 0) {
            pollfd watch{pidfd, POLLIN, 0};
            // The cap keeps the milliseconds within poll's int argument.
            const int ready =
                ::poll(&watch, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            ::close(pidfd);
            return ready > 0;
        }
        siginfo_t info{};
        // WNOWAIT leaves the child unreaped for the waitpid in wait(). With WNOHANG the call also
        // returns 0 while the child still runs, and only si_pid, zeroed beforehand, tells the two
        // apart.
        if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == child) {
            return true;
        }
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
    }
    if (pidfd >= 0) {
        ::close(pidfd);
    }
    return false;
}

}  // namespace

// Setting the source's child_ to -1 leaves one owner of the process; otherwise both destructors
// would wait for the same child.
RunningProgram::RunningProgram(RunningProgram&& other) noexcept
    : executable_(std::move(other.executable_)),
      child_(std::exchange(other.child_, -1)),
      input_(std::move(other.input_)),
      messageFile_(std::move(other.messageFile_)),
      lifeline_(std::move(other.lifeline_)),
      ownsGroup_(other.ownsGroup_),
      messages_(other.messages_),
      deadline_(other.deadline_) {}

// Blocks until the program ends or its time limit passes, unless wait() has run already; the
// outcome is dropped.
RunningProgram::~RunningProgram() {
    input_.close();
    if (child_ > 0) {
        (void)wait();
    }
}

void RunningProgram::finishInput(std::string_view input) {
    // A program that has already ended makes the write fail (never a SIGPIPE: it is a
    // socket); its exit status then tells what happened.
    while (input_.valid() && !input.empty()) {
        const ssize_t put = ::send(input_.get(), input.data(), input.size(), MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            break;
        }
        // send may take only part of the data, so the loop goes on with the rest.
        input.remove_prefix(static_cast<std::size_t>(put));
    }
    input_.close();
}

Result<int> RunningProgram::wait() {
    // Must come before the waiting: a program that reads its input to the end would otherwise
    // never exit.
    input_.close();
    // Taking the id out first makes a second call fail with ECHILD, and keeps a later destructor
    // from waiting on an id that may belong to another process by then.
    const pid_t child = std::exchange(child_, -1);
    if (child <= 0) {
        return launchError(ECHILD, executable_);
    }
    bool timedOut = false;
    if (deadline_) {
        const auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       *deadline_ - std::chrono::steady_clock::now()),
                                   std::chrono::milliseconds(0));
        timedOut = !waitForExit(child, left);
    }
    // A negative id addresses the whole process group; without a group of its own only the program
    // itself is killed. It is still reaped below.
    if (timedOut) {
        ::kill(ownsGroup_ ? -child : child, SIGKILL);
    }
    // Runs after a normal end too. The waitid blocks until the leader has ended, so the kill that
    // follows reaches only what it left behind and cannot alter its exit status.
    if (ownsGroup_) {
        // The leader is kept unreaped until its group is gone, so the group's id cannot have
        // passed to another process yet.
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) < 0 &&
               errno == EINTR) {
        }
        ::kill(-child, SIGKILL);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return launchError(errno, executable_);
        }
    }
    // Closed only after the reaping, since closing it earlier would show end-of-file to a program
    // that is still running.
    lifeline_.close();
    if (messages_) {
        messages_->clear();
        char block[4096];
        for (off_t at = 0;;) {
            // The program wrote through duplicates of this descriptor, which share its file
            // offset, so a plain read would begin where the writing stopped. pread with its own
            // offset starts at 0.
            const ssize_t got = ::pread(messageFile_.get(), block, sizeof block, at);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            messages_->append(block, static_cast<std::size_t>(got));
            at += got;
        }
    }
    // Tested before the status, which would otherwise report our own SIGKILL as an ordinary result
    // of 9. The messages are already filled in, so the caller has them for a time-out as well.
    if (timedOut) {
        return Error{files::kPosixErrorDomain, ETIMEDOUT,
                     executable_.string() + " did not finish in time and was stopped"};
    }
    if (WIFSIGNALED(status)) {
        return WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

// Everything that can fail is prepared before the spawn. The posix_spawn family returns its error
// number, whereas socketpair, pipe2 and memfd_create set errno, hence the two ways of reporting.
Result<RunningProgram> RunningProgram::launch(const std::filesystem::path& executable,
                                              const std::vector<std::string>& arguments,
                                              const LaunchOptions& options, bool withInput) {
    RunningProgram program;
    program.executable_ = executable;
    program.messages_ = options.messages;
    FileActions fileActions;
    if (options.workingDirectory) {
        // The directory changes in the child before the program is executed, so a relative
        // executable path is resolved there: "tools/zip" with "/tmp" means "/tmp/tools/zip".
        const int status = posix_spawn_file_actions_addchdir_np(&fileActions.actions,
                                                                options.workingDirectory->c_str());
        if (status != 0) {
            return launchError(status, executable);
        }
    }
    // The program's input is a socket, so writing to a program that has gone cannot raise
    // SIGPIPE in ours; a lifeline is a pipe whose writing end only we hold.
    files::FileDescriptor theirInput;
    if (withInput || options.lifeline) {
        int ends[2];
        // withInput wins over the lifeline option. Close-on-exec keeps our end out of launched
        // programs; a copy held there would keep end-of-file from ever arriving.
        const int made = withInput ? ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends)
                                   : ::pipe2(ends, O_CLOEXEC);
        if (made != 0) {
            return launchError(errno, executable);
        }
        // Ours is the writing end of a pipe; a socket pair's ends are alike.
        (withInput ? program.input_ : program.lifeline_) = files::FileDescriptor(ends[1]);
        theirInput = files::FileDescriptor(ends[0]);
        if (const int status = posix_spawn_file_actions_adddup2(&fileActions.actions,
                                                                theirInput.get(), STDIN_FILENO);
            status != 0) {
            return launchError(status, executable);
        }
    }
    // A file in memory takes the program's messages: it cannot fill up and block the program
    // the way an unread pipe would.
    if (options.messages) {
        program.messageFile_ =
            files::FileDescriptor(::memfd_create("orvane-messages", MFD_CLOEXEC));
        if (!program.messageFile_.valid()) {
            return launchError(errno, executable);
        }
        // Both streams share one open file and therefore one offset, so their output is kept in
        // the order written and neither overwrites the other.
        for (const int target : {STDOUT_FILENO, STDERR_FILENO}) {
            if (const int status = posix_spawn_file_actions_adddup2(
                    &fileActions.actions, program.messageFile_.get(), target);
                status != 0) {
                return launchError(status, executable);
            }
        }
    }
    std::vector<char*> argv;
    std::string name = executable.string();
    argv.push_back(name.data());
    // argv needs writable char pointers, so it points into these copies; neither they nor name may
    // change before the spawn.
    std::vector<std::string> copies(arguments);
    for (auto& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    SpawnAttributes attributes;
    if (options.ownProcessGroup) {
        posix_spawnattr_setflags(&attributes.attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group whose id equals the child's pid, which is what lets wait()
        // address it as -child.
        posix_spawnattr_setpgroup(&attributes.attributes, 0);
        program.ownsGroup_ = true;
    }
    pid_t child = 0;
    const int spawned = posix_spawn(&child, name.c_str(), &fileActions.actions,
                                    &attributes.attributes, argv.data(), environ);
    if (spawned != 0) {
        return launchError(spawned, executable);
    }
    program.child_ = child;
    // The limit counts from here, so time the caller spends before wait(), such as in
    // finishInput(), uses it up.
    if (options.timeout) {
        program.deadline_ = std::chrono::steady_clock::now() + *options.timeout;
    }
    return program;
}

Result<RunningProgram> start(const std::filesystem::path& executable,
                             const std::vector<std::string>& arguments,
                             const LaunchOptions& options) {
    return RunningProgram::launch(executable, arguments, options, true);
}

Result<int> run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                const LaunchOptions& options) {
    // Without an input channel the program inherits our standard input, unless a lifeline pipe
    // replaces it.
    auto program = RunningProgram::launch(executable, arguments, options, false);
    if (!program) {
        return program.error();
    }
    return program.value().wait();
}

}  // namespace orvane::process
