#include "Orvane/shell/DisplayChoice.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>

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

bool x11Answers(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// The compositor's socket: WAYLAND_DISPLAY itself when absolute, else in XDG_RUNTIME_DIR.
bool waylandAnswers(const std::string& display) {
    std::filesystem::path socket = display;
    if (socket.is_relative()) {
        const auto runtime = variable("XDG_RUNTIME_DIR");
        if (!isSet(runtime)) {
            return false;
        }
        socket = std::filesystem::path(*runtime) / socket;
    }
    std::error_code error;
    return std::filesystem::is_socket(socket, error);
}

}  // namespace

DisplayEnvironment DisplayEnvironment::current() {
    DisplayEnvironment environment{variable("QT_QPA_PLATFORM"), variable("DISPLAY"),
                                   variable("WAYLAND_DISPLAY")};
    if (!isSet(environment.qtPlatform)) {
        environment.x11Reachable =
            isSet(environment.x11Display) && x11Answers(*environment.x11Display);
        environment.waylandReachable =
            isSet(environment.waylandDisplay) && waylandAnswers(*environment.waylandDisplay);
    }
    return environment;
}

DisplayChoice chooseDisplay(const DisplayEnvironment& environment) {
    if (isSet(environment.qtPlatform)) {
        return DisplayChoice::asChosen;
    }
    if (isSet(environment.x11Display) && environment.x11Reachable) {
        return DisplayChoice::x11;
    }
    if (isSet(environment.waylandDisplay) && environment.waylandReachable) {
        return DisplayChoice::waylandOnly;
    }
    return DisplayChoice::none;
}

}  // namespace orvane::shell
