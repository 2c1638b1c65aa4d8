#pragma once
// Strict reading of records from JSON objects: every key required, every value of exactly its
// type. Any thread; one reader belongs to one decode.
//
// The reader keeps the first failure and hands out empty values after it, so a decode reads all
// its fields and checks once at the end:
//
//     JsonObjectReader read(object);
//     auto name = read.string("name");
//     auto count = read.integer("count");
//     if (!read.ok()) return read.error();

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/base/Error.h"

namespace orvane {

// Decoding failures: 4865 for a missing value, 4864 for a corrupt one. Callers and tests match
// on this domain and these codes, so they are kept as they are.
namespace decodingerror {
inline constexpr const char* kDomain = "NSCocoaErrorDomain";
inline constexpr long kValueNotFound = 4865;  // a required key is missing or null
inline constexpr long kCorrupt = 4864;        // a value of the wrong type or an unknown value

inline Error missing(const std::string& key) {
    return Error{kDomain, kValueNotFound,
                 "The data couldn’t be read because it is missing. (\"" + key + "\")"};
}
inline Error corrupt(const std::string& key, const std::string& reason) {
    return Error{kDomain, kCorrupt,
                 "The data couldn’t be read because it isn’t in the correct format. (\"" + key +
                     "\" " + reason + ")"};
}
}  // namespace decodingerror

// Json: nlohmann::json or nlohmann::ordered_json. The object must outlive the reader.
template <typename Json>
class JsonObjectReader {
  public:
    explicit JsonObjectReader(const Json& object) : object_(object) {
        if (!object.is_object()) {
            fail(decodingerror::corrupt("", "is not a JSON object"));
        }
    }

    std::string string(const std::string& key) {
        const Json* value = find(key);
        if (value && !value->is_string()) {
            wrongType(key, "a string");
            return {};
        }
        return value ? value->template get<std::string>() : std::string();
    }

    bool boolean(const std::string& key) {
        const Json* value = find(key);
        if (value && !value->is_boolean()) {
            wrongType(key, "a Boolean");
            return false;
        }
        return value && value->template get<bool>();
    }

    // Only JSON integers that fit 64 bits; 1.5 and true are refused, not converted.
    std::int64_t integer(const std::string& key) {
        const Json* value = find(key);
        if (!value) {
            return 0;
        }
        if (value->is_number_unsigned()) {
            const auto number = value->template get<std::uint64_t>();
            if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return static_cast<std::int64_t>(number);
            }
        } else if (value->is_number_integer()) {
            return value->template get<std::int64_t>();
        }
        wrongType(key, "a 64-bit integer");
        return 0;
    }

    // Any JSON number, integer or not; true is refused.
    double number(const std::string& key) {
        const Json* value = find(key);
        if (value && !value->is_number()) {
            wrongType(key, "a number");
            return 0;
        }
        return value ? value->template get<double>() : 0;
    }

    // The array under key, or null after a failure. Every element must be an object.
    const Json* arrayOfObjects(const std::string& key) {
        const Json* value = find(key);
        if (!value) {
            return nullptr;
        }
        if (!value->is_array()) {
            wrongType(key, "an array");
            return nullptr;
        }
        for (const Json& element : *value) {
            if (!element.is_object()) {
                wrongType(key, "an array of objects");
                return nullptr;
            }
        }
        return value;
    }

    // The object under key, or null after a failure.
    const Json* object(const std::string& key) {
        const Json* value = find(key);
        if (value && !value->is_object()) {
            wrongType(key, "a JSON object");
            return nullptr;
        }
        return value;
    }

    // Optional keys: absent or null gives no value; a value of another type is a failure.
    std::optional<std::string> optionalString(const std::string& key) {
        return present(key) ? std::optional(string(key)) : std::nullopt;
    }
    std::optional<double> optionalNumber(const std::string& key) {
        return present(key) ? std::optional(number(key)) : std::nullopt;
    }
    const Json* optionalObject(const std::string& key) {
        return present(key) ? object(key) : nullptr;
    }

    // Records the first failure; later ones are dropped.
    void fail(Error error) {
        if (!error_) {
            error_ = std::move(error);
        }
    }

    bool ok() const { return !error_.has_value(); }
    // Precondition: !ok().
    const Error& error() const { return *error_; }

  private:
    bool present(const std::string& key) const {
        const auto found = object_.find(key);
        return found != object_.end() && !found->is_null();
    }

    const Json* find(const std::string& key) {
        if (error_) {
            return nullptr;
        }
        const auto found = object_.find(key);
        if (found == object_.end() || found->is_null()) {
            fail(decodingerror::missing(key));
            return nullptr;
        }
        return &*found;
    }

    void wrongType(const std::string& key, const char* expected) {
        fail(decodingerror::corrupt(key, std::string("is not ") + expected));
    }

    const Json& object_;
    std::optional<Error> error_;
};

}  // namespace orvane
