/*
 * Queues tasks from any thread under a mutex and runs them one at a time, unlocked, on the thread
 * that calls run() or runUntil(). Both go through runOne(), which sleeps until a task, a stop or
 * its time limit.
 */
#include "platform/dispatch/RunLoop.h"

#include "platform/dispatch/RunFirstTask.h"

namespace orvane::dispatch {

RunLoop::RunLoop(std::string label)
    : label_(std::move(label)), owner_(std::this_thread::get_id()) {}

void RunLoop::async(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

bool RunLoop::isCurrent() const {
    return std::this_thread::get_id() == owner_;
}

bool RunLoop::runOne(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(mutex_);
    if (!wake_.wait_until(lock, until, [this] { return stopped_ || !tasks_.empty(); })) {
        return false;
    }
    return runFirstTask(tasks_, lock);
}

void RunLoop::run() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopped_) {
                // Clearing the flag lets run() be called again; tasks still queued stay for that
                // next run. A stop() made before run() makes it return at once.
                stopped_ = false;
                return;
            }
        }
        runOne(std::chrono::steady_clock::now() + std::chrono::hours(1));
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
}

bool RunLoop::runUntil(const std::function<bool()>& done, std::chrono::nanoseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            // Asks once more, since the condition may have come true just as the time ran out.
            return done();
        }
        // Wake at least every 10 ms so conditions set by other threads are seen promptly.
        auto slice =
            std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
        // With no tasks, a 25 ms timeout is waited out in slices of about 10, 10 and 5 ms.
        runOne(slice);
    }
    return true;
}

}  // namespace orvane::dispatch
