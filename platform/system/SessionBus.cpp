#include "platform/system/SessionBus.h"

#include <gio/gio.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace orvane::system {

namespace {

// Under /dev/null, which is no folder: connecting fails at once with ENOTDIR.
constexpr const char* kNoBusAddress = "unix:path=/dev/null/orvane-session-bus-not-answering";

struct Probe {
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    bool answered = false;
    GCancellable* cancellable = g_cancellable_new();
    ~Probe() { g_object_unref(cancellable); }
};

}  // namespace

std::optional<std::string> sessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address != nullptr && *address != '\0') {
        return std::string(address);
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return std::nullopt;
    }
    const auto socket = std::filesystem::path(runtime) / "bus";
    std::error_code ignored;
    if (!std::filesystem::is_socket(socket, ignored)) {
        return std::nullopt;
    }
    return "unix:path=" + socket.string();
}

bool sessionBusAnswers(const std::string& address, std::chrono::milliseconds limit) {
    auto probe = std::make_shared<Probe>();
    // The thread keeps the probe alive: a connect that never returns costs one sleeping thread,
    // which ends with the process.
    std::thread([probe, address] {
        GError* error = nullptr;
        // Authentication and Hello: a bus answers both before it is usable.
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, probe->cancellable, &error);
        {
            const std::lock_guard lock(probe->mutex);
            probe->finished = true;
            probe->answered = connection != nullptr;
            probe->changed.notify_all();
        }
        if (connection != nullptr) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        if (error != nullptr) {
            g_error_free(error);
        }
    }).detach();
    std::unique_lock lock(probe->mutex);
    if (!probe->changed.wait_for(lock, limit, [&] { return probe->finished; })) {
        g_cancellable_cancel(probe->cancellable);
        return false;
    }
    return probe->answered;
}

void disableSessionBus() {
    setenv("DBUS_SESSION_BUS_ADDRESS", kNoBusAddress, 1);
}

}  // namespace orvane::system
