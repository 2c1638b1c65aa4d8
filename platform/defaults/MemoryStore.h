#pragma once
// MemoryStore: a KeyValueStore held only in memory, for tests and for runs that must leave no
// preferences behind. Any thread. Applies the same checks as the file store, which builds on it.

#include <map>
#include <mutex>

#include "platform/defaults/KeyValueStore.h"

namespace orvane::defaults {

class MemoryStore : public KeyValueStore {
  public:
    using Values = std::map<std::string, Value, std::less<>>;

    MemoryStore() = default;

    std::optional<Value> value(std::string_view key) const override;
    Status setValue(std::string_view key, Value value) override;
    Status remove(std::string_view key) override;

  protected:
    explicit MemoryStore(Values initial) : values_(std::move(initial)) {}

    // Called after every change with the new contents, under the store's lock, so changes reach
    // it one at a time and in order. Its result is the result of the change.
    virtual Status didChange(const Values& /*values*/) { return success(); }

  private:
    mutable std::mutex mutex_;
    Values values_;
};

}  // namespace orvane::defaults
