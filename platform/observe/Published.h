#pragma once
// Published<T>: a value that tells its subscribers after every assignment, equal values
// included (an assignment is an event of its own: observers re-run their side effects). Same
// thread rules as Observers: one thread, re-entrant notifications.
//
//   observe::Published<bool> running;
//   auto subscription = running.subscribe([](const bool& now) { ... });
//   running.set(true);  // stores, then notifies

#include <functional>
#include <utility>

#include "platform/observe/Observers.h"

namespace orvane::observe {

template <typename T>
class Published {
  public:
    Published() = default;
    explicit Published(T initial) : value_(std::move(initial)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return value_; }

    // Stores `value`, then notifies.
    void set(T value) {
        value_ = std::move(value);
        changed_.notify(value_);
    }
    // Changes the value in place, then notifies.
    template <typename Change>
    void update(Change&& change) {
        std::forward<Change>(change)(value_);
        changed_.notify(value_);
    }
    // Stores `value` without telling anyone: for values read before anybody could watch.
    void initialize(T value) { value_ = std::move(value); }

    Subscription subscribe(std::function<void(const T&)> observer) {
        return changed_.subscribe(std::move(observer));
    }

  private:
    T value_{};
    Observers<const T&> changed_;
};

}  // namespace orvane::observe
