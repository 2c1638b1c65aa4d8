#include "platform/process/Process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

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
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return launchError(errno, executable);
        }
    }
    if (WIFSIGNALED(status)) {
        return WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

}  // namespace orvane::process
