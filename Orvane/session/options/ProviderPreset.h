#pragma once
// The translation services the settings window offers as one-click presets, in chip order.
// A constant table: any thread may read it.

#include <array>
#include <string>

#include "core/translation/TranslationConfig.h"

namespace orvane {

struct ProviderPreset {
    std::string id;  // also the telemetry slug of its endpoint
    std::string name;
    std::string endpointURL;
    std::string model;
    TranslationConfig::WireFormat wireFormat;

    // The five presets, in order; only the local server needs no API key.
    static const std::array<ProviderPreset, 5>& all();
};

}  // namespace orvane
