#include "platform/process/Process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/files/PrivateFiles.h"

extern char** environ;

namespace orvane::process {

namespace {

struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

Error launchError(int code, const std::filesystem::path& executable) {
    return Error{files::kPosixErrorDomain, code,
                 "Could not launch " + executable.string() + ": " + std::strerror(code)};
}

// Waits for the child until `timeout` has passed; false when it is still running then. A pidfd
// wakes us the moment it exits; where the kernel has none, we look every few milliseconds.
bool waitForExit(pid_t child, std::chrono::milliseconds timeout) {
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
            const int ready =
                ::poll(&watch, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            ::close(pidfd);
            return ready > 0;
        }
        siginfo_t info{};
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

Result<int> run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                const LaunchOptions& options) {
    FileActions fileActions;
    if (options.workingDirectory) {
        const int status = posix_spawn_file_actions_addchdir_np(&fileActions.actions,
                                                                options.workingDirectory->c_str());
        if (status != 0) {
            return launchError(status, executable);
        }
    }
    // A file in memory takes the program's messages: it cannot fill up and block the program
    // the way an unread pipe would.
    struct MessageFile {
        int fd = -1;
        ~MessageFile() {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    } messageFile;
    if (options.messages) {
        messageFile.fd = ::memfd_create("orvane-messages", MFD_CLOEXEC);
        if (messageFile.fd < 0) {
            return launchError(errno, executable);
        }
        for (const int target : {STDOUT_FILENO, STDERR_FILENO}) {
            if (const int status =
                    posix_spawn_file_actions_adddup2(&fileActions.actions, messageFile.fd, target);
                status != 0) {
                return launchError(status, executable);
            }
        }
    }
    std::vector<char*> argv;
    std::string name = executable.string();
    argv.push_back(name.data());
    std::vector<std::string> copies(arguments);
    for (auto& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, name.c_str(), &fileActions.actions, nullptr, argv.data(), environ);
    if (spawned != 0) {
        return launchError(spawned, executable);
    }
    const bool timedOut = options.timeout && !waitForExit(child, *options.timeout);
    if (timedOut) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return launchError(errno, executable);
        }
    }
    if (options.messages) {
        options.messages->clear();
        char block[4096];
        for (off_t at = 0;;) {
            const ssize_t got = ::pread(messageFile.fd, block, sizeof block, at);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            options.messages->append(block, static_cast<std::size_t>(got));
            at += got;
        }
    }
    if (timedOut) {
        return Error{files::kPosixErrorDomain, ETIMEDOUT,
                     executable.string() + " did not finish in time and was stopped"};
    }
    if (WIFSIGNALED(status)) {
        return WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

}  // namespace orvane::process
