#include "tests/support/FakeSecretService.h"

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "tests/support/ShellCommand.h"

namespace orvane::testing {

namespace {

constexpr auto kStartLimit = std::chrono::seconds(10);

}  // namespace

FakeSecretService::FakeSecretService(Options options) {
    const auto bus = runShell(
        "dbus-daemon --session --fork --print-address=1 --print-pid=1 "
        "</dev/null");
    std::istringstream lines(bus.output);
    std::string pid;
    if (bus.exitStatus != 0 || !std::getline(lines, address_) || !std::getline(lines, pid)) {
        return;
    }
    busPid_ = static_cast<pid_t>(std::stol(pid));
    const std::filesystem::path script =
        std::filesystem::path(ORVANE_SOURCE_DIR) / "tests/support/fake_secret_service.py";
    const std::filesystem::path ready = folder_ / "ready";
    std::string command =
        "DBUS_SESSION_BUS_ADDRESS=" + shellQuoted(address_) + " /usr/bin/python3 " +
        shellQuoted(script) + " " + shellQuoted(folder_ / "state.json") + " " + shellQuoted(ready) +
        " --prompt-seconds " + std::to_string(options.promptSeconds) + " --dismiss " +
        std::to_string(options.dismissals) + (options.locked ? " --locked" : "") + " </dev/null >" +
        shellQuoted(folder_ / "service.log") + " 2>&1 & echo $!";
    const auto started = runShell(command);
    if (started.exitStatus != 0) {
        return;
    }
    const pid_t service = static_cast<pid_t>(std::stol(started.output));
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline &&
           ::kill(service, 0) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    servicePid_ = std::filesystem::exists(ready) ? service : -1;
    if (servicePid_ < 0 && ::kill(service, 0) == 0) {
        ::kill(service, SIGKILL);
    }
}

FakeSecretService::~FakeSecretService() {
    if (servicePid_ > 0) {
        ::kill(servicePid_, SIGCONT);
        ::kill(servicePid_, SIGKILL);
    }
    if (busPid_ > 0) {
        ::kill(busPid_, SIGTERM);
    }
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
    const auto state = nlohmann::json::parse(in, nullptr, false);
    if (!state.is_array()) {
        return held;
    }
    for (const auto& item : state) {
        held[item["attributes"].value("account", "")] = item.value("secret", "");
    }
    return held;
}

}  // namespace orvane::testing
