// The orvane executable. With "--benchmark" among its arguments it runs the command-line
// benchmark with no window and exits with its status; otherwise it starts the application.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>

#include "Orvane/session/SessionServices.h"
#include "Orvane/session/adapters/PackLoads.h"
#include "Orvane/shell/DisplayChoice.h"
#include "Orvane/shell/OrvaneAppDelegate.h"
#include "Orvane/shell/QtMainQueue.h"
#include "Orvane/shell/RunningCopy.h"
#include "Orvane/shell/TerminationSignals.h"
#include "Orvane/ui/Appearance.h"
#include "Orvane/ui/WindowSystem.h"
#include "benchmark/BenchmarkArguments.h"
#include "benchmark/BenchmarkRunner.h"
#include "platform/defaults/JsonFileStore.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/system/SessionBus.h"

namespace {

// How long the quit waits for a model-pack load in flight before it ends the process anyway.
constexpr std::chrono::seconds kQuitLoadLimit{2};

// The runner works on one background thread while the main thread runs the event loop; the
// process ends through the loop once the runner has returned its status.
int runBenchmark(const std::vector<std::string>& args) {
    auto loop = std::make_shared<orvane::dispatch::RunLoop>();
    orvane::dispatch::installMainQueue(loop);
    int status = 1;
    orvane::dispatch::globalQueue(orvane::dispatch::Priority::userInitiated)->async([&, loop] {
        int result = orvane::benchmark::BenchmarkRunner::run(args);
        loop->async([&, loop, result] {
            status = result;
            loop->stop();
        });
    });
    loop->run();
    return status;
}

// Picks the window system before Qt starts; false when there is none to start on (Qt would
// abort instead of saying why).
bool prepareDisplay(orvane::shell::DisplayChoice choice) {
    using orvane::shell::DisplayChoice;
    switch (choice) {
        case DisplayChoice::asChosen:
            return true;
        case DisplayChoice::x11:
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            return true;
        case DisplayChoice::waylandOnly:
            setenv("QT_QPA_PLATFORM", "wayland", 1);
            return true;
        case DisplayChoice::none:
            std::fputs(orvane::shell::kNoDisplayMessage, stderr);
            return false;
    }
    return false;
}

// A session bus that accepts connections and never answers would hang the toolkit's tray, theme
// and accessibility code and the keyring, each with no limit: this run then goes without a bus
// (no keyring, the tray through X11 or none). With no bus at all, the D-Bus libraries would
// launch one of their own that outlives the program: it goes without one as well.
void chooseSessionBus() {
    constexpr auto kLimit = std::chrono::seconds(2);
    const auto address = orvane::system::sessionBusAddress();
    if (!address) {
        orvane::system::disableSessionBus();
    } else if (!orvane::system::sessionBusAnswers(*address, kLimit)) {
        std::fputs(
            "orvane: the session bus does not answer; this run goes without it (no keyring; "
            "the tray icon only where the X11 tray offers one)\n",
            stderr);
        orvane::system::disableSessionBus();
    }
}

// Nothing when this launch goes on as the one running copy, else the status it exits with.
std::optional<int> claimRunningCopy(const orvane::shell::TerminationSignals& termination,
                                    orvane::shell::RunningCopy::Claim& claim) {
    using orvane::shell::RunningCopy;
    claim = RunningCopy::claim(orvane::shell::runningCopyFolder(), std::chrono::seconds(5),
                               [&termination] { return termination.received(); });
    if (termination.received()) {
        return 0;
    }
    switch (claim.outcome) {
        case RunningCopy::Outcome::first:
            return std::nullopt;
        case RunningCopy::Outcome::shownOther:
            return 0;
        case RunningCopy::Outcome::noAnswer:
            std::fputs(
                "Orvane is already running, but the running copy does not answer. Wait a "
                "moment and open Orvane again, or end the running copy first.\n",
                stderr);
            return 1;
        case RunningCopy::Outcome::unavailable:
            std::fprintf(stderr, "orvane: %s; later launches will start copies of their own\n",
                         claim.problem.c_str());
            return std::nullopt;
    }
    return std::nullopt;
}

// Not modal: the bar works meanwhile, only without its place and its stay-on-top.
void showWaylandOnlyNotice() {
    auto* notice = new QMessageBox(QMessageBox::Information, "Orvane",
                                   orvane::shell::kWaylandOnlyNotice, QMessageBox::Ok);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->show();
}

// The tray application: the shell runs on Qt's event loop until a quit, then the quit path
// stops the session, sends the last usage events and deletes the recorded audio.
int runApplication(int argc, char** argv) {
    // First, so that a signal during the checks below still ends the program in an orderly way.
    orvane::shell::TerminationSignals termination;
    const auto display = orvane::shell::chooseDisplay(orvane::shell::DisplayEnvironment::current());
    if (!prepareDisplay(display)) {
        return 1;
    }
    // Held until the process ends: a launch during the quit path waits for it, then runs.
    orvane::shell::RunningCopy::Claim copy;
    if (const auto status = claimRunningCopy(termination, copy)) {
        return *status;
    }
    chooseSessionBus();
    if (termination.received()) {
        return 0;  // nothing of the session exists yet
    }
    QApplication application(argc, argv);
    if (display != orvane::shell::DisplayChoice::asChosen) {
        // Qt has read it; the programs Orvane opens (xdg-open and what it starts) choose their own.
        unsetenv("QT_QPA_PLATFORM");
    }
    QApplication::setApplicationName("Orvane");
    QApplication::setApplicationVersion(ORVANE_VERSION);
    // Closing the settings or history window must not end a tray application.
    QApplication::setQuitOnLastWindowClosed(false);
    orvane::ui::installDarkAppearance(application);
    // Before the recorder makes its folder: a signal takes the quit path, which deletes it. One
    // that arrived before the loop runs is handled once it does.
    termination.attach([] { QCoreApplication::exit(0); });
    // Before any core object exists: they all post their results here.
    orvane::dispatch::installMainQueue(std::make_shared<orvane::shell::QtMainQueue>());

    auto preferences = std::make_shared<orvane::defaults::JsonFileStore>();
    orvane::shell::OrvaneAppDelegate delegate(orvane::makeSessionDependencies(preferences),
                                              orvane::shell::ShellEnvironment::desktop());
    delegate.applicationDidFinishLaunching();
    std::optional<orvane::shell::RunningCopy> laterLaunches;
    if (copy.lock.held()) {
        laterLaunches.emplace(orvane::shell::runningCopyFolder(),
                              [&delegate] { delegate.showFromAnotherLaunch(); });
    }
    if (orvane::ui::onWayland()) {
        showWaylandOnlyNotice();
    }
    const int status = QApplication::exec();
    laterLaunches.reset();
    delegate.applicationWillTerminate();
    if (!orvane::waitForPackLoads(kQuitLoadLimit)) {
        // A model-pack load cannot be interrupted, and the loader would be joined below. The quit
        // path has done its work; end here (the pack-check helper ends with this process).
        std::fflush(nullptr);
        _exit(status);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Read before any toolkit sees the command line, so none of its options can be stripped.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (orvane::benchmark::wantsBenchmark(args)) {
        return runBenchmark(args);
    }
    return runApplication(argc, argv);
}
