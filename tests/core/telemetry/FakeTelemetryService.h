/*
 * A request passes through send, which records it, wakes any waiter, chooses a reply and then
 * either completes the request or parks its callback. Service and transports share one State
 * through shared pointers, so a client that still holds a transport can send after the service
 * object is gone. The State's mutex guards the record, the reply script and the parked callbacks,
 * and is not held while a callback is handed to the queue.
 */
#pragma once
// Stands in for the telemetry service behind the transport: records every request and
// completes it from a background thread, at once or, when stalled, only after release.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/telemetry/TelemetryTransport.h"
#include "platform/dispatch/GlobalQueue.h"

namespace orvane {

class FakeTelemetryService {
  public:
    struct Request {
        std::string method;
        std::string target;  // the URL after the service's base
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // Gives the first header with exactly this name, case included, or nothing.
        std::optional<std::string> header(const std::string& name) const {
            for (const auto& [key, value] : headers) {
                if (key == name) {
                    return value;
                }
            }
            return std::nullopt;
        }
    };
    struct Reply {
        bool stall = false;
    };

    // Parked callbacks are still completed, so nobody is left waiting for one.
    ~FakeTelemetryService() { releaseStalled(); }

    std::string url(const std::string& path) const { return kBase + path; }
    std::shared_ptr<TelemetryTransport> transport() { return std::make_shared<Transport>(state_); }

    // Scripted replies are used up one per request, in order, before the default applies. With a
    // single stalled reply queued, the first request hangs and the second completes at once.
    void enqueueReply(Reply reply) {
        std::lock_guard lock(state_->mutex);
        state_->script.push_back(reply);
    }
    void setDefaultReply(Reply reply) {
        std::lock_guard lock(state_->mutex);
        state_->defaultReply = reply;
    }
    void releaseStalled() {
        std::vector<std::function<void()>> stalled;
        {
            std::lock_guard lock(state_->mutex);
            // Stays set: from now on a stalling reply completes like any other.
            state_->released = true;
            stalled.swap(state_->stalled);
        }
        for (auto& completed : stalled) {
            complete(std::move(completed));
        }
    }
    std::vector<Request> requests() const {
        std::lock_guard lock(state_->mutex);
        return state_->requests;
    }
    std::size_t requestCount() const { return requests().size(); }
    // Returns true as soon as at least count requests are recorded, stalled ones included, and
    // false on time-out. Tests use the false result to show that nothing more was sent.
    bool waitForRequests(std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, timeout,
                                        [&] { return state_->requests.size() >= count; });
    }

  private:
    static constexpr const char* kBase = "http://telemetry.test";

    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        std::vector<Request> requests;
        std::deque<Reply> script;
        Reply defaultReply;
        bool released = false;
        std::vector<std::function<void()>> stalled;
    };

    // Goes through the utility queue, so the callback does not run inside the client's own call to
    // send.
    static void complete(std::function<void()> completed) {
        dispatch::globalQueue(dispatch::Priority::utility)->async(std::move(completed));
    }

    class Transport final : public TelemetryTransport {
      public:
        explicit Transport(std::shared_ptr<State> state) : state_(std::move(state)) {}
        void send(TelemetryRequest request, std::function<void()> completed) override {
            std::unique_lock lock(state_->mutex);
            std::string target = request.url.substr(std::string(kBase).size());
            state_->requests.push_back({request.method, target, request.headers, request.body});
            Reply reply = state_->defaultReply;
            if (!state_->script.empty()) {
                reply = state_->script.front();
                state_->script.pop_front();
            }
            state_->changed.notify_all();
            if (reply.stall && !state_->released) {
                state_->stalled.push_back(std::move(completed));
                return;
            }
            lock.unlock();
            complete(std::move(completed));
        }

      private:
        std::shared_ptr<State> state_;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace orvane
