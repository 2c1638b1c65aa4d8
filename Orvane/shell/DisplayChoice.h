#pragma once
// Which window system the application starts on, decided from the environment before the GUI
// toolkit starts. Pure; any thread.
//
// The floating bar places itself and stays above other windows, which only X11 allows a client
// to do, so a Wayland session that also offers an X display (XWayland) is used through X11.

#include <optional>
#include <string>

namespace orvane::shell {

struct DisplayEnvironment {
    std::optional<std::string> qtPlatform;      // QT_QPA_PLATFORM
    std::optional<std::string> x11Display;      // DISPLAY
    std::optional<std::string> waylandDisplay;  // WAYLAND_DISPLAY
    // Whether the named display answers (a stale variable, as over ssh, names none).
    bool x11Reachable = false;
    bool waylandReachable = false;

    // The variables as this process sees them, and whether their displays answer within a few
    // seconds (an X11 connection is opened and closed; the compositor is sent one request).
    static DisplayEnvironment current();
};

enum class DisplayChoice {
    asChosen,     // QT_QPA_PLATFORM set by the user: honoured as it is
    x11,          // start on X11 (QT_QPA_PLATFORM=xcb)
    waylandOnly,  // start on Wayland, where the bar cannot keep its place or stay on top
    none,         // no display at all: the application cannot start
};

// Empty values count as unset, and so do displays that do not answer.
DisplayChoice chooseDisplay(const DisplayEnvironment& environment);

// Printed when there is no display; the benchmark runs without one.
inline constexpr const char* kNoDisplayMessage =
    "Orvane needs a graphical desktop session: neither DISPLAY nor WAYLAND_DISPLAY names a "
    "display that answers.\n"
    "Without a display, run the command-line benchmark: orvane --benchmark CORPUS.json --out "
    "REPORT.json\n";

// Shown once at start when the application runs as a Wayland client.
inline constexpr const char* kWaylandOnlyNotice =
    "On this Wayland session the subtitle bar cannot keep its place or stay above other "
    "windows. For a bar that floats above the meeting, run Orvane where an X display is "
    "available (XWayland or an X11 session).";

}  // namespace orvane::shell
