#pragma once
// The settings window's tabs with their labels, in tab-bar order. A constant table: any thread
// may read it.

#include <array>

#include "Orvane/session/options/SettingsTab.h"

namespace orvane::settings {

struct SettingsTabEntry {
    SettingsTab tab;
    const char* label;
};

inline constexpr std::array<SettingsTabEntry, 3> kSettingsTabs{{
    {SettingsTab::general, "Audio & Languages"},
    {SettingsTab::translation, "Translation API"},
    {SettingsTab::privacy, "Privacy & Telemetry"},
}};

}  // namespace orvane::settings
