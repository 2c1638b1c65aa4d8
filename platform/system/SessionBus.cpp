/*
 * Finds the session bus address, tests it with a full client handshake, and can redirect the
 * process away from a bus that does not answer. The address and the redirection share one
 * environment variable, so after disableSessionBus() the lookup returns the dead address.
 */
#include "platform/system/SessionBus.h"

#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/system/BoundedProbe.h"

namespace orvane::system {

namespace {

// Under /dev/null, which is no folder: connecting fails at once with ENOTDIR.
constexpr const char* kNoBusAddress = "unix:path=/dev/null/orvane-session-bus-not-answering";

}  // namespace

std::optional<std::string> sessionBusAddress() {
    // A variable that is set but empty counts as unset.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address != nullptr && *address != '\0') {
        return std::string(address);
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return std::nullopt;
    }
    const auto socket = std::filesystem::path(runtime) / "bus";
    // Selects the overload that does not throw; a path that cannot be examined counts as no
    // socket.
    std::error_code ignored;
    if (!std::filesystem::is_socket(socket, ignored)) {
        return std::nullopt;
    }
    // For example, /run/user/1000 gives unix:path=/run/user/1000/bus.
    return "unix:path=" + socket.string();
}

bool sessionBusAnswers(const std::string& address, std::chrono::milliseconds limit) {
    // Shared with the probe's thread, which may outlive this call.
    std::shared_ptr<GCancellable> cancellable(g_cancellable_new(), &g_object_unref);
    // Both callbacks hold the cancellable. At the limit, cancelling it makes the blocked connect
    // return with an error, which lets the probe's thread finish.
    return probeWithin(
        limit,
        [address, cancellable] {
            GError* error = nullptr;
            // Authentication and Hello: a bus answers both before it is usable.
            GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
                address.c_str(),
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, cancellable.get(), &error);
            if (error != nullptr) {
                g_error_free(error);
            }
            if (connection == nullptr) {
                return false;
            }
            // Without a callback the close is asynchronous and its result is ignored, so it does
            // not delay the answer.
            g_dbus_connection_close(connection, nullptr, nullptr, nullptr);
            g_object_unref(connection);
            return true;
        },
        [cancellable] { g_cancellable_cancel(cancellable.get()); });
}

void disableSessionBus() {
    // Replaced rather than unset, because an unset variable would send sessionBusAddress() back to
    // the socket in XDG_RUNTIME_DIR.
    setenv("DBUS_SESSION_BUS_ADDRESS", kNoBusAddress, 1);
}

}  // namespace orvane::system
