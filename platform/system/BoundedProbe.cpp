/*
 * Puts a time limit on a blocking call by running it on a detached thread and waiting on a
 * condition variable for its answer.
 */
#include "platform/system/BoundedProbe.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace orvane::system {

namespace {

// Owned jointly by the caller and the probe's thread, so a probe that finishes after the limit
// still writes to live memory.
struct Answer {
    std::mutex mutex;
    std::condition_variable changed;
    bool given = false;
    bool value = false;
};

}  // namespace

bool probeWithin(std::chrono::milliseconds limit, std::function<bool()> probe,
                 const std::function<void()>& onTimeout) {
    auto answer = std::make_shared<Answer>();
    std::thread([answer, probe = std::move(probe)] {
        const bool value = probe();
        const std::lock_guard lock(answer->mutex);
        answer->given = true;
        answer->value = value;
        answer->changed.notify_all();
    }).detach();
    std::unique_lock lock(answer->mutex);
    // The predicate covers an answer given before the wait begins, as well as spurious wakeups.
    if (!answer->changed.wait_for(lock, limit, [&] { return answer->given; })) {
        if (onTimeout) {
            onTimeout();
        }
        return false;
    }
    return answer->value;
}

}  // namespace orvane::system
