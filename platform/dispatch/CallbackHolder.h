#pragma once
// A callback that one thread may replace while another keeps calling it: the reader takes a
// shared copy (an atomic load, no other lock) and calls that, so a replacement never tears a
// call in progress. Any thread.

#include <atomic>
#include <functional>
#include <memory>

namespace orvane::dispatch {

template <typename Signature>
class CallbackHolder {
  public:
    using Function = std::function<Signature>;

    void set(Function function) {
        callback_.store(function ? std::make_shared<const Function>(std::move(function)) : nullptr);
    }
    // The current callback, or null when empty.
    std::shared_ptr<const Function> get() const { return callback_.load(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    std::atomic<std::shared_ptr<const Function>> callback_;
};

}  // namespace orvane::dispatch
