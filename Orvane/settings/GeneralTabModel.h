#pragma once
// The rules of the audio and language tab: the font-size title, the two sliders' step grids, the
// language pickers' rows and the click-through switch. Main queue only for what writes the
// controller; the rest are plain functions.

#include <string>
#include <string_view>

namespace orvane {
class SessionController;
}

namespace orvane::settings {

// "Subtitle Font Size (17 pt · Ctrl++ / Ctrl+−)" for 17.5: the size truncated toward zero.
std::string fontSizeTitle(double fontSize);

// A slider's values: minimum + step·i for i in 0...steps, each computed from its index so no
// rounding error builds up along the track.
struct SliderGrid {
    int hundredthsMinimum;  // in hundredths, so 0.42 and 0.5 steps stay exact
    int hundredthsStep;
    int steps;

    double valueAt(int index) const;
    // The index whose value lies nearest to `value`; values outside the range clamp to an end.
    int nearestIndex(double value) const;
};
inline constexpr SliderGrid kFontSizeGrid{1300, 50, 30};  // 13 ... 28 by 0.5
inline constexpr SliderGrid kSpeechRateGrid{42, 2, 11};   // 0.42 ... 0.64 by 0.02

// The picker row of a locale identifier; -1 (shown blank) for one outside the table.
int languageIndex(std::string_view localeID);

// The switch was set to `on` by the user: assigns the controller's click-through (its setter
// tells the application shell) and sends "feature_hud_control".
void setClickThroughFromSwitch(SessionController& controller, bool on);

}  // namespace orvane::settings
