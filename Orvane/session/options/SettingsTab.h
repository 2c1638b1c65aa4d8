#pragma once
// The tabs of the settings window, in their order. A plain value: any thread may use it.

namespace orvane {

enum class SettingsTab { general, translation, privacy };

}  // namespace orvane
