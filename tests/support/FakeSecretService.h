#pragma once
// A Secret Service of the tests' own (tests/support/fake_secret_service.py) on a private D-Bus
// session bus, for keyrings that prompt, refuse, freeze and resume on cue. Both processes are
// children that end with the object, or with the test process however it ends. Test threads
// only.

#include <sys/types.h>

#include <map>
#include <string>

#include "tests/support/TemporaryFolder.h"

namespace orvane::testing {

class FakeSecretService {
  public:
    struct Options {
        // Reads and writes need an unlock prompt, which completes after promptSeconds (the
        // first `dismissals` prompts are dismissed instead) and unlocks it for good.
        bool locked = false;
        double promptSeconds = 1;
        int dismissals = 0;
    };

    explicit FakeSecretService(Options options);
    FakeSecretService(const FakeSecretService&) = delete;
    FakeSecretService& operator=(const FakeSecretService&) = delete;
    ~FakeSecretService();

    // Whether the bus and the service came up, and what went wrong when they did not.
    bool running() const { return servicePid_ > 0; }
    const std::string& startProblem() const { return startProblem_; }
    const std::string& address() const { return address_; }
    // Makes it this process's session bus: call before anything in the process uses the bus.
    void becomeSessionBus() const;
    // Stops answering (every message waits on the bus), and answers again.
    void freeze() const;
    void resume() const;
    // The secrets it holds, by their "account" attribute.
    std::map<std::string, std::string> secrets() const;

  private:
    bool start(const Options& options);

    TemporaryFolder folder_{"orvane-fake-keyring"};
    std::string startProblem_;
    std::string address_;
    pid_t busPid_ = -1;
    pid_t servicePid_ = -1;
};

}  // namespace orvane::testing
