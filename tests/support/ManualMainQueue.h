#pragma once
// A main queue on virtual time for tests. Installing it makes it the process's main queue and
// timer scheduler: tasks run only when the test drains the queue, and timers fire only when the
// test advances the clock. Timers on other queues still post to those queues' real threads.

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"

namespace orvane::testing {

class ManualMainQueue final : public dispatch::Queue,
                              public dispatch::TimerScheduler,
                              public std::enable_shared_from_this<ManualMainQueue> {
  public:
    // Creates the queue and installs it as main queue and scheduler; uninstall() undoes both.
    static std::shared_ptr<ManualMainQueue> install();
    void uninstall();

    void async(dispatch::Task task) override;
    bool isCurrent() const override;
    const std::string& label() const override { return label_; }

    dispatch::TimePoint now() const override;
    Id schedule(dispatch::TimePoint deadline, std::function<void()> fire) override;
    void cancel(Id id) override;

    // Runs queued tasks (and tasks they post) until none is left. Returns how many ran.
    int runUntilIdle();
    // Moves virtual time forward, firing due timers in deadline order and draining after each.
    void advance(dispatch::Duration duration);
    void advanceSeconds(double seconds) { advance(dispatch::fromSeconds(seconds)); }
    // Drains while waiting in real time for work posted by other threads, until `done()` holds
    // or `timeout` passes. Returns done().
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));
    std::size_t pendingTimers() const;

  private:
    ManualMainQueue() = default;
    bool runOne();

    std::string label_ = "com.orvane.main";
    std::thread::id owner_ = std::this_thread::get_id();
    mutable std::mutex mutex_;
    std::deque<dispatch::Task> tasks_;
    dispatch::TimePoint now_{};
    std::multimap<dispatch::TimePoint, std::pair<Id, std::function<void()>>> timers_;
    Id nextId_ = 1;
};

}  // namespace orvane::testing
