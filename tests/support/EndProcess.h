#pragma once
// Ends a child process of the test: SIGTERM, then SIGKILL when it has not gone within `grace`
// (one that ignores the request or is stopped), and reaps it. Test threads only; header-only.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>

#include "tests/support/BecomesTrue.h"

namespace orvane::testing {

inline void endProcess(pid_t pid, std::chrono::milliseconds grace = std::chrono::seconds(5)) {
    if (pid <= 0) {
        return;
    }
    ::kill(pid, SIGTERM);
    if (becomesTrue([pid] { return ::waitpid(pid, nullptr, WNOHANG) == pid; }, grace)) {
        return;
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace orvane::testing
