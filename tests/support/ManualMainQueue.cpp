/*
 * Holds tasks in posting order and timers sorted by deadline behind one mutex, so other threads
 * can post while the test drains. Draining runs tasks at the current virtual time; only advance()
 * moves that time, stopping at each due timer and draining before the next.
 */
#include "tests/support/ManualMainQueue.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/RunFirstTask.h"

namespace orvane::testing {

std::shared_ptr<ManualMainQueue> ManualMainQueue::install() {
    // The constructor is private, which rules out std::make_shared.
    auto queue = std::shared_ptr<ManualMainQueue>(new ManualMainQueue());
    // Start far from zero so code that subtracts durations never underflows.
    queue->now_ = dispatch::TimePoint(std::chrono::hours(1000));
    dispatch::installMainQueue(queue);
    dispatch::installTimerScheduler(queue);
    return queue;
}

void ManualMainQueue::uninstall() {
    dispatch::installTimerScheduler(nullptr);
    dispatch::installMainQueue(nullptr);
}

void ManualMainQueue::async(dispatch::Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

bool ManualMainQueue::isCurrent() const {
    return std::this_thread::get_id() == owner_;
}

dispatch::TimePoint ManualMainQueue::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

ManualMainQueue::Id ManualMainQueue::schedule(dispatch::TimePoint deadline,
                                              std::function<void()> fire) {
    std::lock_guard lock(mutex_);
    Id id = nextId_++;
    // A multimap keeps entries with equal keys in insertion order, so timers with the same
    // deadline fire in the order they were scheduled.
    timers_.emplace(deadline, std::make_pair(id, std::move(fire)));
    return id;
}

void ManualMainQueue::cancel(Id id) {
    std::lock_guard lock(mutex_);
    // The map is sorted by deadline, so an id takes a search. One that has fired or is unknown
    // changes nothing.
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.first == id) {
            timers_.erase(it);
            return;
        }
    }
}

bool ManualMainQueue::runOne() {
    std::unique_lock lock(mutex_);
    return dispatch::runFirstTask(tasks_, lock);
}

int ManualMainQueue::runUntilIdle() {
    int count = 0;
    while (runOne()) {
        ++count;
    }
    return count;
}

void ManualMainQueue::advance(dispatch::Duration duration) {
    dispatch::TimePoint target;
    {
        std::lock_guard lock(mutex_);
        target = now_ + duration;
    }
    // Tasks already queued run at the old time, so timers they set within the span still fire in
    // this call.
    runUntilIdle();
    for (;;) {
        std::function<void()> fire;
        {
            std::lock_guard lock(mutex_);
            // A timer that sets itself again 4 s ahead fires at 4 and 8 during an advance of 10 s;
            // the clock then moves to 10 and the one at 12 stays.
            if (timers_.empty() || timers_.begin()->first > target) {
                now_ = target;
                break;
            }
            auto first = timers_.begin();
            // A deadline already past must not turn the clock back.
            now_ = std::max(now_, first->first);
            fire = std::move(first->second.second);
            // Removed, and the lock released, before firing, so the callback can schedule or
            // cancel timers.
            timers_.erase(first);
        }
        fire();
        runUntilIdle();
    }
    runUntilIdle();
}

bool ManualMainQueue::runUntil(const std::function<bool()>& done,
                               std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        runUntilIdle();
        // Asked before the timeout is looked at, so even a zero timeout drains and checks once.
        // Virtual time stands still here, so no timers fire.
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::size_t ManualMainQueue::pendingTimers() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

}  // namespace orvane::testing
