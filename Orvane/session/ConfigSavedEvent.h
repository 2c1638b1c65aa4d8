#pragma once
// ConfigSavedEvent: "api_config_saved" for the last usable translation settings of a burst of
// edits, sent once the settings have stayed put for kDelay. Main queue only.

#include <memory>

#include "core/telemetry/Telemetry.h"
#include "core/translation/TranslationConfig.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Timer.h"

namespace orvane {

class ConfigSavedEvent {
  public:
    static constexpr dispatch::Duration kDelay = std::chrono::milliseconds(1200);

    explicit ConfigSavedEvent(std::shared_ptr<Telemetry> telemetry);
    ConfigSavedEvent(const ConfigSavedEvent&) = delete;
    ConfigSavedEvent& operator=(const ConfigSavedEvent&) = delete;
    // A pending event dies with its owner.
    ~ConfigSavedEvent();

    // Settings were edited: any pending event is dropped, and a usable `config` schedules one.
    void edited(const TranslationConfig& config, bool usable);

  private:
    std::shared_ptr<Telemetry> telemetry_;
    std::shared_ptr<dispatch::Timer> pending_;
};

}  // namespace orvane
