/*
 * Builds one pool of serial workers per priority, on the first request for that priority, and
 * returns the same pool afterwards. A pool hands each posted task to the next worker in turn, so
 * tasks on different workers may overlap, while a task waits for earlier ones on its own worker
 * even if another is idle.
 */
#include "platform/dispatch/GlobalQueue.h"

#include <array>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane::dispatch {
namespace {

// Round-robins over a few serial workers: enough parallelism for blocking work without
// creating a thread per task.
class ConcurrentQueue final : public Queue {
  public:
    ConcurrentQueue(std::string label, Priority priority) : label_(std::move(label)) {
        // Keeps the pool between 2 and 8 workers: 16 hardware threads give 8, 6 give 6, and 0,
        // which the library returns when the number is unknown, gives 2.
        unsigned count = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
        for (unsigned i = 0; i < count; ++i) {
            workers_.push_back(SerialQueue::create(label_, priority));
        }
    }

    void async(Task task) override {
        std::size_t index;
        {
            std::lock_guard lock(mutex_);
            // With 4 workers, successive posts go to 0, 1, 2, 3 and then 0 again. The lock covers
            // only this choice, not the post itself.
            index = next_++ % workers_.size();
        }
        workers_[index]->async(std::move(task));
    }

    bool isCurrent() const override {
        for (const auto& worker : workers_) {
            if (worker->isCurrent()) {
                return true;
            }
        }
        return false;
    }

    const std::string& label() const override { return label_; }

  private:
    std::string label_;
    std::vector<std::shared_ptr<SerialQueue>> workers_;
    std::mutex mutex_;
    std::size_t next_ = 0;
};

const char* labelFor(Priority priority) {
    switch (priority) {
        case Priority::userInteractive:
            return "com.orvane.global.user-interactive";
        case Priority::userInitiated:
            return "com.orvane.global.user-initiated";
        case Priority::normal:
            return "com.orvane.global.default";
        case Priority::utility:
            return "com.orvane.global.utility";
        case Priority::background:
            return "com.orvane.global.background";
    }
    return "com.orvane.global";
}

}  // namespace

std::shared_ptr<Queue> globalQueue(Priority priority) {
    static std::mutex mutex;
    // Deliberately leaked: workers may still be posting to these while statics are destroyed.
    static auto* queues = new std::array<std::shared_ptr<Queue>, 5>();
    std::lock_guard lock(mutex);
    // The priority is used directly as the index, so its numeric value must stay within 0 to 4.
    auto& slot = (*queues)[static_cast<std::size_t>(priority)];
    if (!slot) {
        slot = std::make_shared<ConcurrentQueue>(labelFor(priority), priority);
    }
    return slot;
}

}  // namespace orvane::dispatch
