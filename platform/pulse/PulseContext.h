#pragma once
// One connection to the sound server: a libpulse threaded main loop and its context. Used only
// inside platform/pulse. Blocking members (connect, request, the destructor) are called from the
// owner's queue, never from the loop thread; handlers run on the loop thread with the loop lock
// held and must never wait.

#include <pulse/pulseaudio.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/Result.h"
#include "platform/dispatch/WatchedValue.h"

namespace orvane::pulse {

inline constexpr const char* kErrorDomain = "PulseAudio";
inline constexpr std::chrono::milliseconds kDefaultTimeout{4000};

// An Error carrying a PulseAudio error code and `what` followed by the server's text.
Error pulseError(int code, const std::string& what);

class PulseContext {
  public:
    using LostHandler = std::function<void(int error)>;
    using EventHandler = std::function<void(pa_subscription_event_type_t event, uint32_t index)>;

    // Connects to the server named by the environment (PULSE_SERVER) or the default one, never
    // spawning a daemon. The caller owns the result.
    static Result<std::unique_ptr<PulseContext>> connect(
        const std::string& clientName, std::chrono::milliseconds timeout = kDefaultTimeout);
    ~PulseContext();

    PulseContext(const PulseContext&) = delete;
    PulseContext& operator=(const PulseContext&) = delete;

    // Holds the loop lock; does nothing on the loop thread, which already holds it.
    class Guard {
      public:
        explicit Guard(PulseContext& context);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

      private:
        PulseContext& context_;
        bool locked_;
    };

    pa_context* raw() const { return context_; }
    bool inLoopThread() const;
    // The context's last error. Under the loop lock.
    int lastError() const;

    // Called once on the loop thread when the connection fails or ends after connect().
    void setLostHandler(LostHandler handler);
    // Subscribes to `mask` and routes events to `handler` on the loop thread.
    Status subscribe(pa_subscription_mask_t mask, EventHandler handler,
                     std::chrono::milliseconds timeout = kDefaultTimeout);

    // Runs one operation synchronously with a bounded wait. `issue(context, pending)` is called
    // under the loop lock and starts the operation; its callback fills `pending->value` and calls
    // `pending->finish()`. A cancelled operation, a lost server or the time-out gives an Error.
    template <typename T>
    struct Pending {
        T value{};
        std::optional<Error> error;
        void finish();
        void fail(Error reason);
        bool waitFor(std::chrono::milliseconds timeout);

      private:
        std::mutex mutex_;
        std::condition_variable changed_;
        bool done_ = false;
    };
    template <typename T, typename Issue>
    Result<T> request(const std::string& what, Issue issue,
                      std::chrono::milliseconds timeout = kDefaultTimeout);

  private:
    PulseContext() = default;
    static void onState(pa_context* context, void* self);
    static void onEvent(pa_context* context, pa_subscription_event_type_t event, uint32_t index,
                        void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    dispatch::WatchedValue<pa_context_state_t> state_{PA_CONTEXT_UNCONNECTED};
    bool connected_ = false;
    LostHandler lost_;
    EventHandler events_;
};

template <typename T>
void PulseContext::Pending<T>::finish() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
}

template <typename T>
void PulseContext::Pending<T>::fail(Error reason) {
    {
        std::lock_guard lock(mutex_);
        if (done_) {
            return;
        }
        error = std::move(reason);
        done_ = true;
    }
    changed_.notify_all();
}

template <typename T>
bool PulseContext::Pending<T>::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return done_; });
}

template <typename T, typename Issue>
Result<T> PulseContext::request(const std::string& what, Issue issue,
                                std::chrono::milliseconds timeout) {
    auto pending = std::make_shared<Pending<T>>();
    pa_operation* operation = nullptr;
    {
        Guard guard(*this);
        operation = issue(context_, pending.get());
        if (!operation) {
            return pulseError(lastError(), what);
        }
        // A cancelled operation never calls its callback: wake the waiter instead.
        pa_operation_set_state_callback(
            operation,
            [](pa_operation* op, void* data) {
                if (pa_operation_get_state(op) == PA_OPERATION_CANCELLED) {
                    static_cast<Pending<T>*>(data)->fail(
                        pulseError(PA_ERR_KILLED, "operation cancelled"));
                }
            },
            pending.get());
    }
    const bool finished = pending->waitFor(timeout);
    {
        Guard guard(*this);
        pa_operation_set_state_callback(operation, nullptr, nullptr);
        if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
            pa_operation_cancel(operation);
        }
        pa_operation_unref(operation);
    }
    if (!finished) {
        return pulseError(PA_ERR_TIMEOUT, what);
    }
    if (pending->error) {
        return *pending->error;
    }
    return std::move(pending->value);
}

}  // namespace orvane::pulse
