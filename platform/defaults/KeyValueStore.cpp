/*
 * Implements the parts of the store that need no storage of their own: typeOf() works from a
 * single value() lookup, and validate() vets a key and value before a store changes anything.
 */
#include "platform/defaults/KeyValueStore.h"

#include <cmath>

#include "platform/text/Unicode.h"

namespace orvane::defaults {

std::optional<ValueType> KeyValueStore::typeOf(std::string_view key) const {
    const auto stored = value(key);
    if (!stored) {
        return std::nullopt;
    }
    return defaults::typeOf(*stored);
}

Status KeyValueStore::validate(std::string_view key, const Value& value) {
    // The key is checked first because the later messages quote it, so they only ever contain
    // valid UTF-8.
    if (key.empty() || !isValidUtf8(key)) {
        return Error{kErrorDomain, 1, "A preference key must be non-empty UTF-8 text."};
    }
    if (const auto* text = std::get_if<std::string>(&value); text && !isValidUtf8(*text)) {
        return Error{kErrorDomain, 2,
                     "The preference \"" + std::string(key) +
                         "\" cannot be stored: its text is not valid UTF-8."};
    }
    // Rejects NaN and both infinities, which JSON numbers cannot express.
    if (const auto* number = std::get_if<double>(&value); number && !std::isfinite(*number)) {
        return Error{kErrorDomain, 3,
                     "The preference \"" + std::string(key) +
                         "\" cannot be stored: its number is not finite."};
    }
    return success();
}

}  // namespace orvane::defaults
