/*
 * Holds the built-in local configuration and converts configurations to and from JSON text. Both
 * directions take the wire format's spelling from rawValue, so what is saved can be read back.
 * Reading stops at the first stage that fails: the JSON parse, then the fields, then the format
 * name.
 */
#include "core/translation/TranslationConfig.h"

#include <nlohmann/json.hpp>

#include "platform/json/JsonObjectReader.h"
#include "platform/json/JsonParse.h"

namespace orvane {

const TranslationConfig& TranslationConfig::ollamaLocalDefault() {
    // Built on the first call, with initialisation the language makes thread-safe; later calls
    // return the same object.
    static const TranslationConfig config{"http://127.0.0.1:11434/v1/chat/completions", "ollama",
                                          "qwen3:4b", WireFormat::openAICompatible};
    return config;
}

std::string_view rawValue(TranslationConfig::WireFormat format) {
    switch (format) {
        case TranslationConfig::WireFormat::openAICompatible:
            return "openAICompatible";
        case TranslationConfig::WireFormat::anthropicMessages:
            return "anthropicMessages";
    }
    // A value outside the enumerators is written as the default format, so the saved text still
    // names a format that wireFormatFromRaw knows.
    return "openAICompatible";
}

std::optional<TranslationConfig::WireFormat> wireFormatFromRaw(std::string_view raw) {
    // A new format must be added here as well as in rawValue, or saved configurations that use it
    // are refused.
    for (auto format : {TranslationConfig::WireFormat::openAICompatible,
                        TranslationConfig::WireFormat::anthropicMessages}) {
        if (raw == rawValue(format)) {
            return format;
        }
    }
    return std::nullopt;
}

std::string TranslationConfig::toJsonText() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["endpointURL"] = endpointURL;
    object["apiKey"] = apiKey;
    object["model"] = model;
    object["wireFormat"] = std::string(rawValue(wireFormat));
    // Replacing stray bytes keeps a settings save from failing over one mistyped field.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Result<TranslationConfig> TranslationConfig::fromJsonText(std::string_view text) {
    Result<nlohmann::ordered_json> parsed = parseJson<nlohmann::ordered_json>(text);
    if (!parsed) {
        return parsed.error();
    }
    JsonObjectReader read(parsed.value());
    TranslationConfig config;
    config.endpointURL = read.string("endpointURL");
    config.apiKey = read.string("apiKey");
    config.model = read.string("model");
    const std::string format = read.string("wireFormat");
    // The name is looked up only after all four reads succeeded, so a missing key is not also
    // reported as an unknown format.
    if (read.ok()) {
        if (auto known = wireFormatFromRaw(format)) {
            config.wireFormat = *known;
        } else {
            read.fail(decodingerror::corrupt("wireFormat", "has no case named \"" + format + "\""));
        }
    }
    if (!read.ok()) {
        return read.error();
    }
    return config;
}

}  // namespace orvane
