/*
 * Keeps the values in one map behind a mutex, which each change holds until didChange() returns,
 * so an override that calls back into value(), setValue() or remove() would deadlock.
 */
#include "platform/defaults/MemoryStore.h"

namespace orvane::defaults {

std::optional<Value> MemoryStore::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

Status MemoryStore::setValue(std::string_view key, Value value) {
    if (auto valid = validate(key, value); !valid) {
        return valid;
    }
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), std::move(value));
    // The map is already updated here, so an error from didChange() leaves the new value readable.
    return didChange(values_);
}

Status MemoryStore::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return success();
    }
    values_.erase(found);
    return didChange(values_);
}

}  // namespace orvane::defaults
