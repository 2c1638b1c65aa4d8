#pragma once
// Whether the user's session bus answers, decided before anything else of the process talks to
// it. A bus that accepts connections and never replies would otherwise hang every D-Bus user
// (the GUI toolkit's tray, theme and accessibility code, the keyring) with no limit.
//
// Call from the main thread before other threads start: disableSessionBus() changes the
// environment.

#include <chrono>
#include <optional>
#include <string>

namespace orvane::system {

// The address the process would use: DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus when
// that socket exists; none when neither is there.
std::optional<std::string> sessionBusAddress();

// Connects to `address` and waits for the bus's reply to Hello, at most `limit`. A connection
// that is still stuck at the limit is left to a thread of its own.
bool sessionBusAnswers(const std::string& address, std::chrono::milliseconds limit);

// Points DBUS_SESSION_BUS_ADDRESS at a socket that cannot exist, so that every D-Bus user of
// this process and of the programs it starts fails at once instead of waiting.
void disableSessionBus();

}  // namespace orvane::system
