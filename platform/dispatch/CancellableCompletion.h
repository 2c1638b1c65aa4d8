#pragma once
// A completion handler that runs once on a chosen queue and that a cancel() turns into a fixed
// cancellation error, as long as the handler has not run yet. Any thread may cancel or deliver.
//
// Cancellation is checked when the handler runs, not when the result is posted, so a caller
// that cancels never sees a result that was already on its way.

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "platform/base/Result.h"
#include "platform/dispatch/Queue.h"

namespace orvane::dispatch {

template <typename T>
class CancellableCompletion : public std::enable_shared_from_this<CancellableCompletion<T>> {
  public:
    using Handler = std::function<void(Result<T>)>;

    // The caller owns the result; pending deliveries keep it alive.
    static std::shared_ptr<CancellableCompletion> create(std::shared_ptr<Queue> queue,
                                                         Handler handler, Error cancelled) {
        return std::shared_ptr<CancellableCompletion>(
            new CancellableCompletion(std::move(queue), std::move(handler), std::move(cancelled)));
    }

    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }

    // Posts the handler with `result`. Later deliveries are dropped.
    void deliver(Result<T> result) {
        queue_->async([self = this->shared_from_this(), result = std::move(result)]() mutable {
            Handler handler = std::move(self->handler_);
            self->handler_ = nullptr;
            if (!handler) {
                return;
            }
            if (self->isCancelled()) {
                handler(self->cancelledError_);
            } else {
                handler(std::move(result));
            }
        });
    }

  private:
    CancellableCompletion(std::shared_ptr<Queue> queue, Handler handler, Error cancelled)
        : queue_(std::move(queue)),
          handler_(std::move(handler)),
          cancelledError_(std::move(cancelled)) {}

    std::shared_ptr<Queue> queue_;
    Handler handler_;  // touched only on queue_
    Error cancelledError_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace orvane::dispatch
