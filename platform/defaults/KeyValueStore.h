#pragma once
// KeyValueStore: the program's preferences, a typed key-value store. Every member may be called
// from any thread; each call sees and leaves the store in a consistent state.
//
// A value keeps the type it was stored with: reading a key as another type gives nothing, and
// typeOf() tells an absent key apart from one that holds a value of a different type.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/base/Result.h"

namespace orvane::defaults {

using Bytes = std::vector<std::uint8_t>;

// The alternatives, in the order of ValueType.
using Value = std::variant<bool, std::int64_t, double, std::string, Bytes>;
enum class ValueType { boolean, integer, real, string, bytes };

inline ValueType typeOf(const Value& value) {
    return static_cast<ValueType>(value.index());
}

// Errors of this layer carry this domain.
inline constexpr const char* kErrorDomain = "OrvaneDefaults";

class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;

    // The stored value, or nothing when the key is absent.
    virtual std::optional<Value> value(std::string_view key) const = 0;
    // Stores the value under the key, replacing any value of any type. A persistent store has
    // written it through before returning; on an error the value is still held in memory.
    // Keys and texts must be valid UTF-8 and doubles finite, else nothing changes.
    virtual Status setValue(std::string_view key, Value value) = 0;
    // Removing an absent key succeeds and changes nothing.
    virtual Status remove(std::string_view key) = 0;

    // Trouble with where the store keeps its values, in words for the person (what happened and
    // what to do), or nothing while all is well: the file could not be read at opening, or
    // changes cannot be saved. A store in memory has none.
    virtual std::optional<std::string> problem() const { return std::nullopt; }
    // `listener` runs after each change of problem(), on the thread whose change of a value
    // caused it; it replaces any earlier listener. A store in memory never calls it.
    virtual void setProblemListener(std::function<void()> /*listener*/) {}

    bool contains(std::string_view key) const { return value(key).has_value(); }
    std::optional<ValueType> typeOf(std::string_view key) const;

    // Nothing when the key is absent or holds another type.
    std::optional<bool> getBool(std::string_view key) const { return get<bool>(key); }
    std::optional<std::int64_t> getInteger(std::string_view key) const {
        return get<std::int64_t>(key);
    }
    std::optional<double> getDouble(std::string_view key) const { return get<double>(key); }
    std::optional<std::string> getString(std::string_view key) const {
        return get<std::string>(key);
    }
    std::optional<Bytes> getBytes(std::string_view key) const { return get<Bytes>(key); }

    Status setBool(std::string_view key, bool v) { return setValue(key, Value{v}); }
    Status setInteger(std::string_view key, std::int64_t v) { return setValue(key, Value{v}); }
    Status setDouble(std::string_view key, double v) { return setValue(key, Value{v}); }
    Status setString(std::string_view key, std::string v) {
        return setValue(key, Value{std::move(v)});
    }
    Status setBytes(std::string_view key, Bytes v) { return setValue(key, Value{std::move(v)}); }

  protected:
    // The checks every store applies before it changes anything.
    static Status validate(std::string_view key, const Value& value);

  private:
    template <typename T>
    std::optional<T> get(std::string_view key) const {
        auto stored = value(key);
        if (!stored || !std::holds_alternative<T>(*stored)) {
            return std::nullopt;
        }
        return std::get<T>(std::move(*stored));
    }
};

}  // namespace orvane::defaults
