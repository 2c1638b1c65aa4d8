#pragma once
// The rules of the privacy tab: the telemetry switch and the guarantee text. Main queue only for
// what writes the controller.

#include <string>
#include <string_view>

namespace orvane {
class SessionController;
}

namespace orvane::settings {

// The switch was set to `on` by the user. Switching off first sends "telemetry_opt_out" (the
// client still accepts it), then assigns the controller's switch, which opts the client out.
void setTelemetryFromSwitch(SessionController& controller, bool on);

// The three guarantee lines, separated by line breaks; the last names the host of
// `telemetryBaseURL`.
std::string guaranteeText(std::string_view telemetryBaseURL);

}  // namespace orvane::settings
