// Endpoint texts as the user types them: the URL parser of the HTTP layer (its plain reading
// beside libcurl's parser), the translation endpoint with its key rule, and the provider slug
// telemetry reports.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/telemetry/TelemetryEvent.h"
#include "core/translation/TranslationEndpoint.h"
#include "platform/http/HttpModule.h"
#include "platform/http/PlainUrl.h"
#include "platform/http/Url.h"

namespace {

bool same(const orvane::http::ParsedUrl& a, const orvane::http::ParsedUrl& b) {
    return a.scheme == b.scheme && a.host == b.host && a.port == b.port && a.path == b.path;
}

// The plain reading spares loading libcurl, so it must say what libcurl's parser says wherever
// it answers; and a text without a colon is no URL to libcurl either.
void comparePlainReadingWithCurl(std::string_view text) {
    const orvane::http::detail::HttpModule* module = orvane::http::detail::httpModule();
    if (!module) {
        std::abort();  // the HTTP module is built beside every fuzz target
    }
    const auto curl = module->parseUrl(text);
    if (const auto plain = orvane::http::detail::parsePlainUrl(text)) {
        if (!curl.ok() || !same(*plain, curl.value())) {
            std::abort();
        }
    }
    if (text.find(':') == std::string_view::npos && curl.ok()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    comparePlainReadingWithCurl(text);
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
