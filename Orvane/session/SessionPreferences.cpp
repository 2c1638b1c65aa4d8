/*
 * Turns stored values into usable settings, putting a default where a value is absent or unusable.
 * The two numeric loaders share one reader that accepts reals and integers, and treat a missing
 * number as 0, which their range checks then reject. Nothing is written back, so a corrected value
 * exists only in the result.
 */
#include "Orvane/session/SessionPreferences.h"

#include "Orvane/session/options/ProviderPreset.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvane::prefs {

namespace {

// Integers count as numbers too, as a hand-edited file may hold 18 instead of 18.0.
std::optional<double> storedNumber(const defaults::KeyValueStore& store, const char* key) {
    if (auto real = store.getDouble(key)) {
        return real;
    }
    if (auto integer = store.getInteger(key)) {
        return static_cast<double>(*integer);
    }
    return std::nullopt;
}

}  // namespace

std::string loadSourceLocale(const defaults::KeyValueStore& store) {
    return store.getString(kSourceLocale).value_or(kDefaultSourceLocale);
}

std::string loadTargetLocale(const defaults::KeyValueStore& store) {
    return store.getString(kTargetLocale).value_or(kDefaultTargetLocale);
}

double loadFontSize(const defaults::KeyValueStore& store) {
    // A size too small is replaced, not raised to the minimum: 12 gives 17.5, while 40 gives 28.
    const double stored = storedNumber(store, kFontSize).value_or(0);
    // NaN fails the comparison and takes the default.
    return stored >= kMinStoredFontSize ? std::min(stored, kMaxFontSize) : kDefaultFontSize;
}

float loadSpeechRate(const defaults::KeyValueStore& store) {
    // NaN is not above 0 either, so it also takes the default.
    const double stored = storedNumber(store, kSpeechRate).value_or(0);
    return stored > 0 ? static_cast<float>(stored) : kDefaultSpeechRate;
}

bool loadTelemetryEnabled(const defaults::KeyValueStore& store) {
    return store.getBool(kTelemetryEnabled).value_or(true);
}

TranslationConfig defaultTranslationConfig() {
    // The preset list must not be empty, as front() needs a first entry.
    const ProviderPreset& first = ProviderPreset::all().front();
    return TranslationConfig{first.endpointURL, "", first.model, first.wireFormat};
}

}  // namespace orvane::prefs
