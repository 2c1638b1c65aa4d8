#include "Orvane/session/ConfigUsability.h"

#include "core/translation/TranslationEndpoint.h"

namespace orvane {

bool isUsableTranslationConfig(const TranslationConfig& config) {
    const auto endpoint = translationEndpoint(config.endpointURL);
    return endpoint.ok() && !endpoint.value().parsed.host.empty() &&
           hasRequiredAPIKey(endpoint.value().parsed, config.apiKey);
}

}  // namespace orvane
