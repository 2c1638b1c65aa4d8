#pragma once
// A plain event loop for a thread that has no GUI toolkit: the main queue in benchmark mode and
// in integration tests. Post from any thread; run() on the owning thread until stop().

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/dispatch/Queue.h"

namespace orvane::dispatch {

class RunLoop final : public Queue {
  public:
    // The thread that constructs the loop owns it.
    explicit RunLoop(std::string label = "com.orvane.main");

    void async(Task task) override;
    bool isCurrent() const override;
    const std::string& label() const override { return label_; }

    // Runs posted tasks until stop() is called (from any thread or task).
    void run();
    void stop();
    // Runs posted tasks until `done()` holds or `timeout` passes; returns done().
    bool runUntil(const std::function<bool()>& done, std::chrono::nanoseconds timeout);

  private:
    bool runOne(std::chrono::steady_clock::time_point until);

    std::string label_;
    std::thread::id owner_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    bool stopped_ = false;
};

}  // namespace orvane::dispatch
