#include "Orvane/session/ConfigSavedEvent.h"

#include <utility>

#include "platform/dispatch/MainQueue.h"

namespace orvane {

ConfigSavedEvent::ConfigSavedEvent(std::shared_ptr<Telemetry> telemetry)
    : telemetry_(std::move(telemetry)) {}

ConfigSavedEvent::~ConfigSavedEvent() {
    if (pending_) {
        pending_->cancel();
    }
}

void ConfigSavedEvent::edited(const TranslationConfig& config, bool usable) {
    if (pending_) {
        pending_->cancel();
    }
    if (!usable) {
        return;
    }
    pending_ = dispatch::Timer::oneShot(
        dispatch::mainQueue(), kDelay, [telemetry = telemetry_, saved = config] {
            const std::string slug = providerPresetSlug(saved.endpointURL);
            const bool anthropic =
                saved.wireFormat == TranslationConfig::WireFormat::anthropicMessages;
            telemetry->track(
                TelemetryEventName::apiConfigSaved,
                {{"provider_preset", TelemetryValue::string(slug)},
                 {"wire_format",
                  TelemetryValue::string(anthropic ? "anthropicMessages" : "openAICompatible")},
                 {"is_local", TelemetryValue::boolean(slug == "ollama")}});
        });
}

}  // namespace orvane
