#pragma once
// A counting semaphore with a timed wait (real time, never virtual). Share it through a
// shared_ptr when a late signal may arrive after the waiter has given up.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace orvane::dispatch {

class Semaphore {
  public:
    explicit Semaphore(long value = 0) : value_(value) {}

    // Notifies under the lock: a waiter that sees the count may return and destroy this
    // semaphore at once, so nothing here may touch it after the lock is released.
    void signal() {
        std::lock_guard lock(mutex_);
        ++value_;
        changed_.notify_one();
    }

    // Waits until signalled; returns false when `timeout` passed first.
    bool wait(std::optional<std::chrono::nanoseconds> timeout = std::nullopt) {
        std::unique_lock lock(mutex_);
        auto ready = [this] { return value_ > 0; };
        if (timeout) {
            if (!changed_.wait_for(lock, *timeout, ready)) {
                return false;
            }
        } else {
            changed_.wait(lock, ready);
        }
        --value_;
        return true;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    long value_;
};

}  // namespace orvane::dispatch
