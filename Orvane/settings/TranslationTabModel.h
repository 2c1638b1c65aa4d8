#pragma once
// The rules of the translation tab: which preset chip is selected, what a chip press writes, and
// how one edited field becomes a whole configuration. Main queue only (they write the controller).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Orvane/session/options/ProviderPreset.h"
#include "core/translation/TranslationConfig.h"

namespace orvane {
class SessionController;
}

namespace orvane::settings {

// The preset whose endpoint equals `endpointURL` exactly (case-sensitive, untrimmed), if any.
std::optional<std::size_t> selectedPresetIndex(std::string_view endpointURL);

// A chip press: assigns, one at a time through the controller's setter, the current configuration
// with the preset's endpoint, then its model, then its wire format, and for the local server
// preset also its placeholder key. Other presets leave the key as it is.
void applyPreset(SessionController& controller, const ProviderPreset& preset);

enum class ConfigField { endpointURL, model, apiKey };
// `config` with one field replaced by `text`, exactly as typed.
TranslationConfig withField(TranslationConfig config, ConfigField field, std::string text);

struct WireFormatOption {
    TranslationConfig::WireFormat format;
    const char* label;
};
inline constexpr std::array<WireFormatOption, 2> kWireFormatOptions{{
    {TranslationConfig::WireFormat::openAICompatible, "OpenAI-Compatible"},
    {TranslationConfig::WireFormat::anthropicMessages, "Anthropic Messages"},
}};
std::size_t wireFormatIndex(TranslationConfig::WireFormat format);

}  // namespace orvane::settings
