#pragma once
// The session's stored preferences: their keys and the rules that turn stored values into the
// values a launch starts with. Pure reads of the store; any thread.

#include <string>

#include "core/translation/TranslationConfig.h"
#include "platform/defaults/KeyValueStore.h"

namespace orvane::prefs {

inline constexpr const char* kSourceLocale = "orvane.pref.sourceLocale";
inline constexpr const char* kTargetLocale = "orvane.pref.targetLocale";
inline constexpr const char* kFontSize = "orvane.pref.fontSize";
inline constexpr const char* kSpeechRate = "orvane.pref.speechRate";
inline constexpr const char* kTelemetryEnabled = "orvane.pref.telemetryEnabled";
inline constexpr const char* kTranslationConfig = "orvane.pref.translationConfig";

inline constexpr const char* kDefaultSourceLocale = "en-US";
inline constexpr const char* kDefaultTargetLocale = "zh-Hans";
inline constexpr double kDefaultFontSize = 17.5;
inline constexpr double kMinStoredFontSize = 13;
inline constexpr double kMaxFontSize = 28;
inline constexpr float kDefaultSpeechRate = 0.54f;

// The stored text as it stands (never validated), else the default.
std::string loadSourceLocale(const defaults::KeyValueStore& store);
std::string loadTargetLocale(const defaults::KeyValueStore& store);
// A stored number of at least 13, capped at 28; anything else gives 17.5.
double loadFontSize(const defaults::KeyValueStore& store);
// A stored number above 0, as it stands; anything else gives 0.54.
float loadSpeechRate(const defaults::KeyValueStore& store);
// The stored switch; on when absent or not a Boolean.
bool loadTelemetryEnabled(const defaults::KeyValueStore& store);

// The built-in configuration: the first provider preset with an empty key.
TranslationConfig defaultTranslationConfig();

}  // namespace orvane::prefs
