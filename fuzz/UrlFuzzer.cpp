// Endpoint texts as the user types them: the URL parser of the HTTP layer, the translation
// endpoint with its key rule, and the provider slug telemetry reports.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/telemetry/TelemetryEvent.h"
#include "core/translation/TranslationEndpoint.h"
#include "platform/http/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto parsed = orvane::http::parseUrl(text)) {
        // The host is reported as written, so it is part of the text.
        if (text.find(parsed.value().host) == std::string_view::npos) {
            std::abort();
        }
    }
    if (auto endpoint = orvane::translationEndpoint(text)) {
        const auto& url = endpoint.value().parsed;
        // A loopback host never needs a key; any host accepts a real one.
        if ((orvane::isLoopbackHost(url.host) && !orvane::hasRequiredAPIKey(url, "")) ||
            !orvane::hasRequiredAPIKey(url, "sk-key")) {
            std::abort();
        }
    }
    (void)orvane::providerPresetSlug(text);
    return 0;
}
