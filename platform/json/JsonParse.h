#pragma once
// Parsing JSON text into nlohmann values, with failures as values. Any thread.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace orvane {

// Text that is not JSON, or a value that cannot be written as JSON (a string that is not UTF-8).
namespace jsonerror {
inline constexpr const char* kDomain = "OrvaneJSON";
inline constexpr long kInvalid = 1;

inline Error invalid(std::string description) {
    return Error{kDomain, kInvalid, std::move(description)};
}
}  // namespace jsonerror

// Json: nlohmann::json or nlohmann::ordered_json. Any top-level value parses (an object, an
// array, a bare string or number); the caller checks the shape. The error carries the parser's
// own text.
template <typename Json = nlohmann::json>
Result<Json> parseJson(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        return jsonerror::invalid(error.what());
    }
}

// Compact JSON text of `value`, or the serialiser's error.
template <typename Json>
Result<std::string> dumpJson(const Json& value) {
    try {
        return value.dump();
    } catch (const nlohmann::json::exception& error) {
        return jsonerror::invalid(error.what());
    }
}

}  // namespace orvane
