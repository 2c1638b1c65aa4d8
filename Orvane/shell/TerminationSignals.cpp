#include "Orvane/shell/TerminationSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace orvane::shell {

namespace {

// The write end of the self-pipe; the handler may only make async-signal-safe calls.
int gSignalWriteFd = -1;
int gSignalReadFd = -1;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// The orderly quit gets this long, more than its own bounded waits add up to (the keyring's
// 2 s, the usage events' 2 s, a model-pack load's 2 s); should the GUI thread be stuck, SIGALRM's
// default action ends the process (the next launch removes a recording left behind).
constexpr unsigned kQuitDeadlineSeconds = 8;
volatile sig_atomic_t gReceived = 0;

void onSignal(int number) {
    const int saved = errno;
    if (!gReceived) {
        gReceived = 1;
        ::alarm(kQuitDeadlineSeconds);
    }
    const char byte = static_cast<char>(number);
    [[maybe_unused]] ssize_t written = ::write(gSignalWriteFd, &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
        return;  // the default handlers stay: the process still ends, only less tidily
    }
    gSignalWriteFd = fds[0];
    gSignalReadFd = fds[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals) {
        ::sigaction(number, &action, nullptr);
    }
    ::signal(SIGALRM, SIG_DFL);
    installed_ = true;
}

void TerminationSignals::attach(std::function<void()> quit) {
    if (!installed_) {
        return;
    }
    quit_ = std::move(quit);
    notifier_ = std::make_unique<QSocketNotifier>(gSignalReadFd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char drained[16];
        while (::read(gSignalReadFd, drained, sizeof drained) > 0) {
        }
        quit_();
    });
}

bool TerminationSignals::received() const {
    return gReceived != 0;
}

TerminationSignals::~TerminationSignals() {
    if (!installed_) {
        return;
    }
    for (int number : kSignals) {
        ::signal(number, SIG_DFL);
    }
    notifier_.reset();
    ::close(gSignalWriteFd);
    ::close(gSignalReadFd);
    gSignalWriteFd = gSignalReadFd = -1;
}

}  // namespace orvane::shell
