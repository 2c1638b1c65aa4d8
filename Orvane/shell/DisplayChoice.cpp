#include "Orvane/shell/DisplayChoice.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "Orvane/shell/LocalSocketRequest.h"
#include "platform/system/BoundedProbe.h"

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

// A server that accepts connections and never answers would hold the start-up (and Qt after it)
// with no limit.
constexpr auto kDisplayAnswerLimit = std::chrono::seconds(3);

// The whole connection set-up, with every form of DISPLAY and its authorisation; xcb_connect
// itself waits for the server without a limit.
bool x11Answers(const std::string& display) {
    return system::probeWithin(kDisplayAnswerLimit, [display] {
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        const bool answers = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        return answers;
    });
}

// The compositor's socket: WAYLAND_DISPLAY itself when absolute, else in XDG_RUNTIME_DIR. It
// answers when it replies to wl_display.sync, the first request of every client.
bool waylandAnswers(const std::string& display) {
    std::filesystem::path socket = display;
    if (socket.is_relative()) {
        const auto runtime = variable("XDG_RUNTIME_DIR");
        if (!isSet(runtime)) {
            return false;
        }
        socket = std::filesystem::path(*runtime) / socket;
    }
    // Object 1 (wl_display), request 0 (sync) of 12 bytes, new callback object 2; the wire
    // format is in the host's byte order.
    const std::uint32_t sync[] = {1, 12u << 16, 2};
    return !askLocalSocket(socket, {reinterpret_cast<const char*>(sync), sizeof sync}, 1,
                           std::chrono::steady_clock::now() + kDisplayAnswerLimit)
                .empty();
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
