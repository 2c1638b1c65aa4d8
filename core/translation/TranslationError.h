#pragma once
// The failures the translation client raises itself, as orvane::Error values in one domain.
// The description is the text the session shows as its status. Any thread.

#include <string>

#include "platform/base/Error.h"

namespace orvane::translationerror {

inline constexpr const char* kDomain = "OrvaneTranslation";
// httpError carries the HTTP status as its code (0 for a reply that is not HTTP); the other
// cases have negative codes.
inline constexpr long kMissingEndpoint = -1;
inline constexpr long kMissingAPIKey = -2;
inline constexpr long kEmptyResponse = -3;

inline Error httpError(long statusCode, std::string excerpt) {
    return Error{kDomain, statusCode,
                 "Translation API HTTP " + std::to_string(statusCode) + ": " + excerpt};
}
inline Error missingEndpoint() {
    return Error{kDomain, kMissingEndpoint, "Invalid translation endpoint URL."};
}
inline Error missingAPIKey() {
    return Error{kDomain, kMissingAPIKey,
                 "Configure an API key (or local Ollama) in Orvane Settings."};
}
inline Error emptyResponse() {
    return Error{kDomain, kEmptyResponse, "Empty translation response."};
}

inline bool isHttpError(const Error& error) {
    return error.domain == kDomain && error.code >= 0;
}

}  // namespace orvane::translationerror
