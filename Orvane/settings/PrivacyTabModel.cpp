/*
 * Applies the user's choice on the telemetry switch to the controller and composes the guarantee
 * text, whose last line ends in the host taken from the given base URL.
 */
#include "Orvane/settings/PrivacyTabModel.h"

#include "Orvane/session/SessionController.h"
#include "platform/http/Url.h"

namespace orvane::settings {

namespace {
// The service's host; the whole text for a value that is not an absolute URL.
std::string telemetryHost(std::string_view baseURL) {
    auto parsed = http::parseUrl(baseURL);
    // ok() is tested before value() is read; a URL that parses with an empty host also falls back
    // to the input text.
    return parsed.ok() && !parsed.value().host.empty() ? parsed.value().host : std::string(baseURL);
}
}  // namespace

void setTelemetryFromSwitch(SessionController& controller, bool on) {
    // Each call with false tracks an opt-out without comparing the current state, so a caller that
    // merely syncs must not come here.
    if (!on) {
        controller.telemetry()->track(TelemetryEventName::telemetryOptOut);
    }
    controller.setTelemetryEnabled(on);
}

std::string guaranteeText(std::string_view telemetryBaseURL) {
    return "\u2022 Audio capture & speech recognition run 100% locally on your computer.\n"
           "\u2022 Translations go directly from your computer to your chosen API endpoint or "
           "Local Ollama.\n"
           "\u2022 Turning telemetry OFF atomically erases your anonymous install rows on " +
           telemetryHost(telemetryBaseURL) + ".";
}

}  // namespace orvane::settings
