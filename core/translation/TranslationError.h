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

// The description quotes `excerpt` (the start of the reply's body). A redirect says instead
// that it was not followed, since its body rarely tells; an empty excerpt says so.
inline Error httpError(long statusCode, std::string excerpt) {
    std::string detail;
    if (statusCode >= 300 && statusCode <= 399) {
        detail =
            "the service redirects elsewhere, and redirects are not followed; enter the "
            "address it redirects to as the endpoint.";
    } else if (excerpt.empty()) {
        detail = "the reply held no readable text.";
    } else {
        detail = std::move(excerpt);
    }
    return Error{kDomain, statusCode,
                 "Translation API HTTP " + std::to_string(statusCode) + ": " + detail};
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
