/*
 * Converts between the controller's values and what the tab's controls hold. Sliders work in whole
 * step indices, pickers in rows of the language table. Only the click-through helper writes to the
 * controller.
 */
#include "Orvane/settings/GeneralTabModel.h"

#include <algorithm>
#include <cmath>

#include "Orvane/session/SessionController.h"
#include "Orvane/session/options/LanguageOption.h"

namespace orvane::settings {

std::string fontSizeTitle(double fontSize) {
    const auto points = static_cast<long long>(std::trunc(fontSize));
    return "Subtitle Font Size (" + std::to_string(points) + " pt \u00B7 Ctrl++ / Ctrl+\u2212)";
}

double SliderGrid::valueAt(int index) const {
    const int clamped = std::clamp(index, 0, steps);
    // The sum stays in integers until the one division: font index 9 gives 1300 + 450 = 1750,
    // hence 17.5.
    return (hundredthsMinimum + hundredthsStep * clamped) / 100.0;
}

int SliderGrid::nearestIndex(double value) const {
    // lround() has no defined result for NaN, so it maps to the first step.
    if (std::isnan(value)) {
        return 0;
    }
    const double offset = (value * 100.0 - hundredthsMinimum) / hundredthsStep;
    // Rounding absorbs float error: 0.44f lies just below 0.44, and truncation would give step 0
    // instead of 1.
    return static_cast<int>(std::clamp(std::lround(offset), 0L, static_cast<long>(steps)));
}

int languageIndex(std::string_view localeID) {
    const auto& rows = LanguageOption::supported();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id == localeID) {
            return static_cast<int>(i);
        }
    }
    // Unlike LanguageOption::find(), an unknown id does not fall back to "en-US".
    return -1;
}

void setClickThroughFromSwitch(SessionController& controller, bool on) {
    controller.setClickThrough(on);
    controller.telemetry()->track(
        TelemetryEventName::featureHudControl,
        {{"action", TelemetryValue::string(on ? "click_through_on" : "click_through_off")}});
}

}  // namespace orvane::settings
