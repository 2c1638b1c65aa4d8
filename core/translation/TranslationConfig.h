#pragma once
// TranslationConfig: the chat endpoint, key, model and request form of the translation service.
// A plain value record; any thread.
//
// JSON form: one object with the keys "endpointURL", "apiKey", "model", "wireFormat", written in
// that order; "wireFormat" holds the wire format's raw value.

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace orvane {

struct TranslationConfig {
    enum class WireFormat {
        openAICompatible,   // chat completions: system and user messages, bearer authorisation
        anthropicMessages,  // messages: top-level system prompt, key header and version header
    };

    // Full URL of the chat endpoint, path included; stored as typed, used trimmed of White_Space
    // at both ends (see TranslationEndpoint.h).
    std::string endpointURL;
    // May be empty for a server on the loopback interface.
    std::string apiKey;
    std::string model;
    WireFormat wireFormat = WireFormat::openAICompatible;

    bool operator==(const TranslationConfig&) const = default;

    // A local Ollama server's chat-completions endpoint on 127.0.0.1:11434 with a placeholder
    // key (the server ignores it) and the model "qwen3:4b".
    static const TranslationConfig& ollamaLocalDefault();

    // Compact JSON text. Bytes that are not UTF-8 are written as U+FFFD.
    std::string toJsonText() const;
    // Fails on text that is not JSON, a missing key, a wrong type or an unknown wire format.
    // Keys beyond the four are ignored.
    static Result<TranslationConfig> fromJsonText(std::string_view text);
};

// "openAICompatible" or "anthropicMessages".
std::string_view rawValue(TranslationConfig::WireFormat format);
// Exact, case-sensitive match of a raw value; anything else gives nothing.
std::optional<TranslationConfig::WireFormat> wireFormatFromRaw(std::string_view raw);

}  // namespace orvane
