/*
 * Supplies the process's timer scheduler: the installed one, else a shared real-time one whose
 * thread starts on first use. schedule() files each timer in a map ordered by deadline and in an
 * index by id; cancel() finds it through the index, and run() takes due timers from the front.
 * Both maps change together under one mutex, while callbacks run outside it.
 */
#include "platform/dispatch/Clock.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/dispatch/ProcessSlot.h"
#include "platform/dispatch/SerialQueue.h"

namespace orvane::dispatch {
namespace {

// One thread sleeping until the earliest deadline.
class RealTimeScheduler final : public TimerScheduler {
  public:
    RealTimeScheduler() : thread_([this] { run(); }) {}

    TimePoint now() const override {
        return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
    }

    Id schedule(TimePoint deadline, std::function<void()> fire) override {
        std::lock_guard lock(mutex_);
        Id id = nextId_++;
        auto entry = byDeadline_.emplace(deadline, Entry{id, std::move(fire)});
        byId_[id] = entry;
        // The new deadline may be the earliest, so the sleeping thread must wake and work out its
        // wait again.
        wake_.notify_one();
        return id;
    }

    void cancel(Id id) override {
        std::lock_guard lock(mutex_);
        auto found = byId_.find(id);
        // A timer that has been taken to fire or already cancelled is no longer indexed, so
        // cancelling it does nothing.
        if (found != byId_.end()) {
            byDeadline_.erase(found->second);
            byId_.erase(found);
        }
    }

  private:
    struct Entry {
        Id id;
        std::function<void()> fire;
    };
    using Map = std::multimap<TimePoint, Entry>;

    [[noreturn]] void run() {
        setCurrentThreadName("com.orvane.timers");
        std::unique_lock lock(mutex_);
        for (;;) {
            if (byDeadline_.empty()) {
                wake_.wait(lock);
                continue;
            }
            auto first = byDeadline_.begin();
            if (first->first > now()) {
                // A copy: the entry may be cancelled, and its node freed, while we wait.
                const TimePoint deadline = first->first;
                wake_.wait_until(lock, deadline);
                continue;
            }
            Entry entry = std::move(first->second);
            // Both entries go before the unlock, so a cancel() arriving during the callback finds
            // nothing to erase.
            byId_.erase(entry.id);
            byDeadline_.erase(first);
            lock.unlock();
            entry.fire();
            // Destroys the captures while unlocked: a destructor among them may call cancel(),
            // which takes the same mutex.
            entry.fire = nullptr;
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    Map byDeadline_;
    std::unordered_map<Id, Map::iterator> byId_;
    Id nextId_ = 1;
    // Declared last so that the mutex, maps and id counter exist before the thread starts using
    // them.
    std::thread thread_;
};

ProcessSlot<TimerScheduler>& installed() {
    static auto* slot = new ProcessSlot<TimerScheduler>();
    return *slot;
}
std::shared_ptr<TimerScheduler> realTime() {
    // Leaked on purpose: its thread runs for the life of the process.
    static auto* scheduler = new std::shared_ptr<TimerScheduler>(new RealTimeScheduler());
    return *scheduler;
}

}  // namespace

std::shared_ptr<TimerScheduler> timerScheduler() {
    if (auto scheduler = installed().get()) {
        return scheduler;
    }
    return realTime();
}

void installTimerScheduler(std::shared_ptr<TimerScheduler> scheduler) {
    installed().set(std::move(scheduler));
}

}  // namespace orvane::dispatch
