#pragma once
// Time for timers and timing rules. Real time by default; tests install a virtual clock so that
// a 22-second rotation or a 1.2-second debounce runs without sleeping.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace orvane::dispatch {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

// Fires callbacks at deadlines. Fire callbacks run on the scheduler's own thread (or, for a
// virtual scheduler, on the thread that advances time) and must only post work elsewhere.
class TimerScheduler {
  public:
    using Id = std::uint64_t;
    virtual ~TimerScheduler() = default;
    virtual TimePoint now() const = 0;
    virtual Id schedule(TimePoint deadline, std::function<void()> fire) = 0;
    // Never blocks; a fire already under way may still complete.
    virtual void cancel(Id id) = 0;
};

// The process's scheduler: the installed one, else a real-time scheduler thread.
std::shared_ptr<TimerScheduler> timerScheduler();
// Installs `scheduler` (nullptr restores real time). For tests and start-up only.
void installTimerScheduler(std::shared_ptr<TimerScheduler> scheduler);

// The current time of the process's scheduler.
inline TimePoint now() {
    return timerScheduler()->now();
}

// Seconds as a double, the unit the session rules are written in.
inline double seconds(Duration duration) {
    return std::chrono::duration<double>(duration).count();
}
inline Duration fromSeconds(double value) {
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(value));
}

}  // namespace orvane::dispatch
