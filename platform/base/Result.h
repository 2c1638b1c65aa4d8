#pragma once
// Result<T>: a value or the Error that prevented it. Failures cross layers as values, never as
// exceptions, so nothing throws through a C callback or a queue.

#include <cassert>
#include <utility>
#include <variant>

#include "platform/base/Error.h"

namespace orvane {

template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    // Precondition: ok().
    T& value() & {
        assert(ok());
        return std::get<T>(state_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<T>(state_);
    }
    T&& value() && {
        assert(ok());
        return std::get<T>(std::move(state_));
    }
    // Precondition: !ok().
    const Error& error() const {
        assert(!ok());
        return std::get<Error>(state_);
    }

  private:
    std::variant<T, Error> state_;
};

// For operations that only succeed or fail.
struct Ok {
    bool operator==(const Ok&) const = default;
};
using Status = Result<Ok>;
inline Status success() {
    return Ok{};
}

}  // namespace orvane
