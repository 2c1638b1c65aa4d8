/*
 * Forks and execs a helper process bound to the calling thread by a parent-death signal, and
 * builds the environment lists to start it with. Arguments and environment become null-terminated
 * pointer arrays, the form execvpe takes.
 */
#include "tests/support/TiedChild.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

extern char** environ;

namespace orvane::testing {

namespace {

// The pointers borrow from `strings`, which must outlive them unchanged.
std::vector<char*> nullTerminated(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& s : strings) {
        pointers.push_back(const_cast<char*>(s.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

pid_t spawnTiedChild(const std::vector<std::string>& argv, int output, int errors,
                     const std::vector<std::string>& environment) {
    // Made before the fork: the child may only make async-signal-safe calls.
    const std::vector<char*> args = nullTerminated(argv);
    const std::vector<char*> envp = nullTerminated(environment);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child != 0) {
        return child;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent already gone when prctl ran would never trigger the signal. The child has been
    // given a new parent by then, which the different id reveals.
    if (::getppid() != parent) {  // the parent went before the line above
        ::_exit(127);
    }
    // Copies made by dup2 do not inherit close-on-exec, so they stay open across execvpe.
    const int devNull = ::open("/dev/null", O_RDWR);
    ::dup2(devNull, STDIN_FILENO);
    ::dup2(output >= 0 ? output : devNull, STDOUT_FILENO);
    ::dup2(errors >= 0 ? errors : devNull, STDERR_FILENO);
    ::execvpe(args[0], args.data(), envp.data());
    ::_exit(127);
}

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        environment.emplace_back(*entry);
    }
    return environment;
}

std::vector<std::string> environmentWith(const std::string& name, const std::string& value) {
    const std::string prefix = name + "=";
    std::vector<std::string> environment = currentEnvironment();
    // Removes every earlier entry for the name. The "=" in the prefix keeps HOME from also
    // matching "HOMEPAGE=x".
    std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(prefix); });
    environment.push_back(prefix + value);
    return environment;
}

}  // namespace orvane::testing
