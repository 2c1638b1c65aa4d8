/*
 * Looks header fields up by a linear scan that folds only A to Z, so the locale plays no part.
 */
#include "platform/http/HttpRequest.h"

#include <algorithm>

namespace orvane::http {

bool sameHeaderName(std::string_view a, std::string_view b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    // Sizes are compared first, so std::equal() cannot read past the end of `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

std::optional<std::string> headerValue(const HttpHeaders& headers, std::string_view name) {
    for (const auto& [field, value] : headers) {
        if (sameHeaderName(field, name)) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace orvane::http
