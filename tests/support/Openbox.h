#pragma once
// A real window manager (openbox) on the X server of DISPLAY, for tests of window states that
// only a window manager gives: minimised, on another desktop, framed, closed from its keys.
// Started by the constructor and ended, with a bounded wait, by the destructor. Test threads
// only; header-only.

#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/support/BecomesTrue.h"
#include "tests/support/EndProcess.h"
#include "tests/support/ShellCommand.h"

extern char** environ;

namespace orvane::testing {

class Openbox {
  public:
    Openbox() {
        char program[] = "openbox";
        char noSession[] = "--sm-disable";
        char* argv[] = {program, noSession, nullptr};
        if (posix_spawnp(&pid_, "openbox", nullptr, nullptr, argv, environ) != 0) {
            pid_ = -1;
            return;
        }
        // Running once it has named itself on the root window.
        becomesTrue([this] { return running(); }, std::chrono::seconds(5));
    }
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;
    ~Openbox() { endProcess(pid_, std::chrono::seconds(2)); }

    // Whether the window that a window manager names on the root window is openbox's own (a
    // window manager that ended leaves the root's property behind).
    bool running() const {
        return pid_ > 0 &&
               runShell(
                   "id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '{print "
                   "$NF}'); [ -n \"$id\" ] && xprop -id \"$id\" _NET_WM_NAME 2>/dev/null")
                       .output.find("Openbox") != std::string::npos;
    }

  private:
    pid_t pid_ = -1;
};

}  // namespace orvane::testing
