#include "Orvane/shell/DisplayChoice.h"

#include <cstdlib>

namespace orvane::shell {
namespace {

std::optional<std::string> variable(const char* name) {
    if (const char* value = std::getenv(name)) {
        return std::string(value);
    }
    return std::nullopt;
}

bool isSet(const std::optional<std::string>& value) {
    return value && !value->empty();
}

}  // namespace

DisplayEnvironment DisplayEnvironment::current() {
    return {variable("QT_QPA_PLATFORM"), variable("DISPLAY"), variable("WAYLAND_DISPLAY")};
}

DisplayChoice chooseDisplay(const DisplayEnvironment& environment) {
    if (isSet(environment.qtPlatform)) {
        return DisplayChoice::asChosen;
    }
    if (isSet(environment.x11Display)) {
        return DisplayChoice::x11;
    }
    if (isSet(environment.waylandDisplay)) {
        return DisplayChoice::waylandOnly;
    }
    return DisplayChoice::none;
}

}  // namespace orvane::shell
