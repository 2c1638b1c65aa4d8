#include "Orvane/session/ConfigUsability.h"

#include "platform/http/Url.h"
#include "platform/text/Unicode.h"

namespace orvane {

bool isUsableTranslationConfig(const TranslationConfig& config) {
    const auto url = http::parseUrl(trimWhiteSpace(config.endpointURL));
    if (!url.ok() || url.value().host.empty()) {
        return false;
    }
    const std::string& host = url.value().host;
    if (host == "127.0.0.1" || host == "localhost") {
        return true;
    }
    return !trimWhiteSpace(config.apiKey).empty();
}

}  // namespace orvane
