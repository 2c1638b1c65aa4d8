/*
 * Reduces an error to one of a few fixed strings. Both classifiers test for the missing key first,
 * then for an HTTP status, and end in a fallback, so every error gets a code; they differ in how
 * finely they split.
 */
#include "Orvane/session/TranslationErrorCodes.h"

#include <optional>

#include "core/translation/TranslationError.h"

namespace orvane {

namespace {

// The domain is compared too, since a code number alone may recur in another domain.
bool isTranslationError(const Error& error, long code) {
    return error.domain == translationerror::kDomain && error.code == code;
}

// The HTTP status of an httpError; nothing for every other error.
std::optional<long> httpStatus(const Error& error) {
    if (translationerror::isHttpError(error)) {
        return error.code;
    }
    return std::nullopt;
}

}  // namespace

std::string classifyTranslationError(const Error& error) {
    if (isTranslationError(error, translationerror::kMissingAPIKey)) {
        return "missing_key";
    }
    if (const auto status = httpStatus(error)) {
        // The exact statuses come before the range that contains them: 429 gives its own code, 403
        // falls through to "http_4xx".
        if (*status == 401)
            return "http_401";
        if (*status == 429)
            return "http_429";
        if (*status >= 400 && *status <= 499)
            return "http_4xx";
        if (*status >= 500 && *status <= 599)
            return "http_5xx";
        // A status outside 400 to 599, such as 302, ends here.
        return "parse_err";
    }
    if (error.domain == urlerror::kDomain && error.code == urlerror::kTimedOut) {
        return "timeout";
    }
    return "parse_err";
}

std::string translationTestErrorCode(const Error& error) {
    if (isTranslationError(error, translationerror::kMissingAPIKey)) {
        return "missing_key";
    }
    // No status has a code of its own here: 401 gives "http_4xx". A 302 matches neither range and
    // leaves the block for "network_err", where a timeout ends too.
    if (const auto status = httpStatus(error)) {
        if (*status >= 400 && *status <= 499)
            return "http_4xx";
        if (*status >= 500 && *status <= 599)
            return "http_5xx";
    }
    return "network_err";
}

}  // namespace orvane
