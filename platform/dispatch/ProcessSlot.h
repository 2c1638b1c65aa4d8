#pragma once
// A process-wide object that start-up code and tests replace (the main queue, the timer
// scheduler). Reads and writes are locked. Create it with new and never delete it, so threads
// still running at exit may read it.

#include <memory>
#include <mutex>
#include <utility>

namespace orvane::dispatch {

template <typename T>
class ProcessSlot {
  public:
    std::shared_ptr<T> get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(std::shared_ptr<T> value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> value_;
};

}  // namespace orvane::dispatch
