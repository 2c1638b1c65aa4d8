/*
 * Trims the typed fields and applies the rule for when a key is required. The URL is trimmed
 * before parsing, so the text that was checked is the text requests go to.
 */
#include "core/translation/TranslationEndpoint.h"

#include "core/translation/TranslationError.h"
#include "platform/text/Unicode.h"

namespace orvane {

std::string fieldInUse(std::string_view typed) {
    return trimWhiteSpace(typed);
}

Result<TranslationEndpoint> translationEndpoint(std::string_view endpointURL) {
    std::string url = fieldInUse(endpointURL);
    Result<http::ParsedUrl> parsed = http::parseUrl(url);
    if (!parsed) {
        return translationerror::missingEndpoint();
    }
    return TranslationEndpoint{std::move(url), std::move(parsed).value()};
}

bool isLoopbackHost(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost";
}

bool hasRequiredAPIKey(const http::ParsedUrl& endpoint, std::string_view apiKey) {
    // A key of only spaces or line breaks counts as missing, unless the host is loopback.
    return isLoopbackHost(endpoint.host) || !fieldInUse(apiKey).empty();
}

}  // namespace orvane
