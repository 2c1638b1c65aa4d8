/*
 * Translates between the translation tab's widgets and a TranslationConfig, keeping no state
 * between calls. The lookups turn a stored value into a chip or picker index; edits work on a copy
 * of the configuration that is passed on whole. applyPreset() writes to the controller itself,
 * while withField() only returns the changed copy and leaves the write to its caller.
 */
#include "Orvane/settings/TranslationTabModel.h"

#include "Orvane/session/SessionController.h"

namespace orvane::settings {

namespace {
constexpr std::string_view kLocalServerPresetId = "ollama";
}

std::optional<std::size_t> selectedPresetIndex(std::string_view endpointURL) {
    const auto& presets = ProviderPreset::all();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        // The first match wins: of two presets sharing an endpoint, only the earlier can be
        // selected.
        if (presets[i].endpointURL == endpointURL) {
            return i;
        }
    }
    return std::nullopt;
}

void applyPreset(SessionController& controller, const ProviderPreset& preset) {
    // Each step copies the controller's value afresh, so every write runs the full setter.
    auto assign = [&controller](auto change) {
        TranslationConfig config = controller.translationConfig();
        change(config);
        controller.setTranslationConfig(std::move(config));
    };
    // Until the last write the controller is given mixed configurations, such as the new endpoint
    // with the old model.
    assign([&](TranslationConfig& config) { config.endpointURL = preset.endpointURL; });
    assign([&](TranslationConfig& config) { config.model = preset.model; });
    assign([&](TranslationConfig& config) { config.wireFormat = preset.wireFormat; });
    if (preset.id == kLocalServerPresetId) {
        // The local server ignores the key; a non-empty one keeps the configuration usable.
        assign([](TranslationConfig& config) {
            config.apiKey = TranslationConfig::ollamaLocalDefault().apiKey;
        });
    }
}

TranslationConfig withField(TranslationConfig config, ConfigField field, std::string text) {
    switch (field) {
        case ConfigField::endpointURL:
            config.endpointURL = std::move(text);
            break;
        case ConfigField::model:
            config.model = std::move(text);
            break;
        case ConfigField::apiKey:
            config.apiKey = std::move(text);
            break;
    }
    return config;
}

std::size_t wireFormatIndex(TranslationConfig::WireFormat format) {
    for (std::size_t i = 0; i < kWireFormatOptions.size(); ++i) {
        if (kWireFormatOptions[i].format == format) {
            return i;
        }
    }
    // A format absent from the options shows as the first entry, so the index stays valid.
    return 0;
}

}  // namespace orvane::settings
