/*
 * Starts a private bus, reads the address it prints, then starts the Python service on that
 * address and waits for its ready file. Each step needs the one before it, and a failure leaves
 * its reason in startProblem_. The service keeps its state in a JSON file in the object's folder,
 * which is how secrets() sees it without using the bus.
 */
#include "tests/support/FakeSecretService.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "tests/support/BecomesTrue.h"
#include "tests/support/TiedChild.h"

namespace orvane::testing {

namespace {

// Covers each wait separately: up to 10 s for the address and 10 s for the ready file, so three
// failed attempts can take about a minute.
constexpr auto kStartLimit = std::chrono::seconds(10);

// The first line `fd` gives within the start limit.
std::string readLine(int fd) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (line.find('\n') == std::string::npos) {
        // Worked out anew each round, so the limit covers the whole line and not each piece of it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        // The time left is tested first because poll() takes a negative timeout as "wait forever".
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return {};
        }
        char buffer[256];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // Zero means the writer has closed its end, as when the bus exits early; a partial line is
        // dropped.
        if (got <= 0) {
            return {};
        }
        line.append(buffer, static_cast<std::size_t>(got));
    }
    return line.substr(0, line.find('\n'));
}

void endChild(pid_t pid) {
    // kill() takes 0 as the caller's process group and -1 as every process it may signal, so
    // neither may get through.
    if (pid > 0) {
        ::kill(pid, SIGKILL);  // also ends one that is stopped
        ::waitpid(pid, nullptr, 0);
    }
}

}  // namespace

FakeSecretService::FakeSecretService(Options options) {
    // A machine busy with other tests can fail a start now and then: a few tries, each one
    // cleaned up, with the reason of the last kept for the test's message.
    for (int attempt = 0; attempt < 3 && !start(options); ++attempt) {
        // A failed start() has already ended its service, which leaves only the bus.
        endChild(busPid_);
        busPid_ = -1;
    }
}

bool FakeSecretService::start(const Options& options) {
    int address[2];
    if (::pipe2(address, O_CLOEXEC) != 0) {
        startProblem_ = "no pipe";
        return false;
    }
    // The bus's own messages go to a file: on the address pipe, closed once read, a later
    // message would end the bus with SIGPIPE.
    const int busLog =
        ::open((folder_ / "bus.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    busPid_ = spawnTiedChild({"dbus-daemon", "--session", "--nofork", "--print-address=1"},
                             address[1], busLog, currentEnvironment());
    ::close(busLog);
    ::close(address[1]);
    // This process's write end had to be closed first: while it is open, a bus that dies gives no
    // end of file and the read lasts the full limit.
    address_ = readLine(address[0]);
    ::close(address[0]);
    if (address_.empty()) {
        startProblem_ = "the private bus printed no address";
        return false;
    }
    const std::filesystem::path ready = folder_ / "ready";
    const std::filesystem::path logPath = folder_ / "service.log";
    // Truncated on each attempt, so startProblem_ quotes only the latest one.
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<std::string> argv = {
        "/usr/bin/python3",
        (std::filesystem::path(ORVANE_SOURCE_DIR) / "tests/support/fake_secret_service.py")
            .string(),
        (folder_ / "state.json").string(),
        ready.string(),
        "--prompt-seconds",
        std::to_string(options.promptSeconds),
        "--dismiss",
        std::to_string(options.dismissals)};
    if (options.locked) {
        argv.emplace_back("--locked");
    }
    const pid_t service =
        spawnTiedChild(argv, log, log, environmentWith("DBUS_SESSION_BUS_ADDRESS", address_));
    ::close(log);
    // Until it is ready, or has ended without.
    becomesTrue(
        [&] { return std::filesystem::exists(ready) || ::waitpid(service, nullptr, WNOHANG) != 0; },
        kStartLimit);
    // The wait also ends when the service exits or time runs out, so the file decides.
    if (std::filesystem::exists(ready)) {
        // Set only on success, because running() goes by this pid.
        servicePid_ = service;
        return true;
    }
    endChild(service);
    std::ifstream in(logPath);
    startProblem_ = "the service did not start: " + std::string(std::istreambuf_iterator<char>(in),
                                                                std::istreambuf_iterator<char>());
    return false;
}

FakeSecretService::~FakeSecretService() {
    endChild(servicePid_);
    endChild(busPid_);
}

void FakeSecretService::becomeSessionBus() const {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

void FakeSecretService::freeze() const {
    ::kill(servicePid_, SIGSTOP);
}

void FakeSecretService::resume() const {
    ::kill(servicePid_, SIGCONT);
}

std::map<std::string, std::string> FakeSecretService::secrets() const {
    std::ifstream in(folder_ / "state.json");
    std::map<std::string, std::string> held;
    // With exceptions off, a missing or half-written file parses to a discarded value, which is no
    // array and so gives an empty map.
    const auto state = nlohmann::json::parse(in, nullptr, false);
    if (!state.is_array()) {
        return held;
    }
    for (const auto& item : state) {
        // Items without an account share the key "", and the last of several with one account
        // wins.
        held[item["attributes"].value("account", "")] = item.value("secret", "");
    }
    return held;
}

}  // namespace orvane::testing
