#pragma once
// One-shot and repeating timers whose handler runs on a chosen queue. Any thread may create or
// cancel one. cancel() never blocks and is safe from inside the timer's own handler; after it
// returns no new handler run starts. Dropping the last handle cancels the timer.

#include <atomic>
#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"

namespace orvane::dispatch {

class Timer {
  public:
    // The caller owns the returned handle; the timer lives while it does.
    static std::shared_ptr<Timer> oneShot(std::shared_ptr<Queue> queue, Duration delay,
                                          Task handler);
    static std::shared_ptr<Timer> repeating(std::shared_ptr<Queue> queue, Duration first,
                                            Duration interval, Task handler);
    ~Timer();

    void cancel();
    bool isCancelled() const;

    struct State;

  private:
    explicit Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace orvane::dispatch
