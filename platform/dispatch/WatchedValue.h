#pragma once
// A value that one thread sets and others wait on, such as a connection's or a stream's state
// reported from a library's callback thread.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace orvane::dispatch {

template <typename T>
class WatchedValue {
  public:
    explicit WatchedValue(T initial) : value_(initial) {}

    void set(T value) {
        {
            std::lock_guard lock(mutex_);
            value_ = value;
        }
        changed_.notify_all();
    }

    // Waits (real time) until `done(value)` holds or `timeout` passes; returns the value then.
    template <typename Done>
    T waitFor(std::chrono::milliseconds timeout, Done done) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return done(value_); });
        return value_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    T value_;
};

}  // namespace orvane::dispatch
