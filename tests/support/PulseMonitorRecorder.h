#pragma once
// Records what a PulseAudio sink plays (its monitor source) on a thread of its own, keeping the
// loudest sample seen, so sound tests can check that something audible came out. Create, query
// and destroy it from one test thread.
//
// privatePulseSink() gives the private test daemon's null sink from the environment that
// scripts/test exports; sound tests skip when it is absent (fail under ORVANE_REQUIRE_SERVICES=1).

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace orvane::testing {

// The private daemon's sink name, or none when the test services are not running.
std::optional<std::string> privatePulseSink();
// True when tests must fail rather than skip without the private services.
bool servicesRequired();

class PulseMonitorRecorder {
  public:
    // Starts recording `sink`'s monitor; ok() tells whether the stream opened.
    explicit PulseMonitorRecorder(const std::string& sink);
    ~PulseMonitorRecorder();

    bool ok() const { return opened_; }
    // The loudest absolute 16-bit sample since the last reset.
    int peak() const { return peak_.load(); }
    void resetPeak() { peak_ = 0; }
    // Waits (real time) until peak() exceeds `level` or `timeout` passes; returns whether it did.
    bool waitForPeakAbove(int level, std::chrono::milliseconds timeout) const;

  private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    bool opened_ = false;
    std::atomic<bool> running_{true};
    std::atomic<int> peak_{0};
    std::thread reader_;
};

}  // namespace orvane::testing
