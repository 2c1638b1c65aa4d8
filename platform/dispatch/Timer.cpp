/*
 * Arming registers a deadline with the scheduler; when it is reached, the handler is posted to the
 * queue and a repeating timer arms its next deadline. One atomic flag records cancellation and is
 * checked before scheduling, at the deadline and again on the queue just before the handler. A
 * mutex ties that flag to the id of the latest scheduled entry.
 */
#include "platform/dispatch/Timer.h"

#include <mutex>
#include <optional>

namespace orvane::dispatch {

struct Timer::State : std::enable_shared_from_this<Timer::State> {
    std::shared_ptr<Queue> queue;
    std::shared_ptr<TimerScheduler> scheduler;
    Task handler;
    std::optional<Duration> interval;
    std::atomic<bool> cancelled{false};
    std::mutex mutex;  // guards pending
    TimerScheduler::Id pending = 0;

    void arm(TimePoint deadline) {
        // The scheduled callback holds only a weak reference, so a pending deadline does not keep
        // a dropped timer's state alive.
        std::weak_ptr<State> weak = weak_from_this();
        // Held across schedule(), so a concurrent cancel() either sees the new id or has set the
        // flag first, and then nothing is scheduled.
        std::lock_guard lock(mutex);
        if (cancelled) {
            return;
        }
        pending = scheduler->schedule(deadline, [weak, deadline] {
            if (auto self = weak.lock()) {
                self->fire(deadline);
            }
        });
    }

    void fire(TimePoint deadline) {
        if (cancelled) {
            return;
        }
        auto self = shared_from_this();
        queue->async([self] {
            if (!self->cancelled) {
                self->handler();
            }
        });
        if (interval) {
            // Counted from the planned deadline, not from now, so lateness does not add up:
            // deadlines at 100, 150 and 200 ms stay there even if the first fires at 103.
            arm(deadline + *interval);
        }
    }
};

namespace {
std::shared_ptr<Timer::State> makeState(std::shared_ptr<Queue> queue, Task handler,
                                        std::optional<Duration> interval) {
    auto state = std::make_shared<Timer::State>();
    state->queue = std::move(queue);
    state->scheduler = timerScheduler();
    state->handler = std::move(handler);
    state->interval = interval;
    return state;
}
}  // namespace

std::shared_ptr<Timer> Timer::oneShot(std::shared_ptr<Queue> queue, Duration delay, Task handler) {
    auto state = makeState(std::move(queue), std::move(handler), std::nullopt);
    state->arm(state->scheduler->now() + delay);
    return std::shared_ptr<Timer>(new Timer(std::move(state)));
}

std::shared_ptr<Timer> Timer::repeating(std::shared_ptr<Queue> queue, Duration first,
                                        Duration interval, Task handler) {
    auto state = makeState(std::move(queue), std::move(handler), interval);
    state->arm(state->scheduler->now() + first);
    return std::shared_ptr<Timer>(new Timer(std::move(state)));
}

Timer::~Timer() {
    cancel();
}

void Timer::cancel() {
    TimerScheduler::Id pending;
    {
        std::lock_guard lock(state_->mutex);
        // Only the first call gets past this, so the destructor does nothing more after an
        // explicit cancel().
        if (state_->cancelled.exchange(true)) {
            return;
        }
        pending = state_->pending;
    }
    state_->scheduler->cancel(pending);
}

bool Timer::isCancelled() const {
    return state_->cancelled;
}

}  // namespace orvane::dispatch
