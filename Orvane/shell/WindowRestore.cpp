#include "Orvane/shell/WindowRestore.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QVariant>
#include <cstdint>
#include <optional>

#include "Orvane/shell/X11Connection.h"
#include "Orvane/ui/WindowSystem.h"

namespace orvane::shell {

namespace {

constexpr std::uint32_t kEveryDesktop = 0xFFFFFFFF;
// Set on a window that minimize() minimised, until it is brought back.
constexpr const char* kMinimizedByUs = "orvaneMinimized";

std::optional<std::uint32_t> cardinal(xcb_connection_t* connection, xcb_window_t window,
                                      xcb_atom_t property) {
    const auto cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1);
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) < 4) {
        return std::nullopt;
    }
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

// Asks the window manager (EWMH) to move `window` to the current desktop.
void moveToCurrentDesktop(QWidget& window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window.testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    const xcb_window_t id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t desktopAtom = x11Atom(connection, "_NET_WM_DESKTOP");
    const auto current = cardinal(connection, root, x11Atom(connection, "_NET_CURRENT_DESKTOP"));
    const auto on = cardinal(connection, id, desktopAtom);
    if (!current || !on || *on == kEveryDesktop || *on == *current) {
        return;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = desktopAtom;
    message.data.data32[0] = *current;
    message.data.data32[1] = 1;  // from an application
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

}  // namespace

void minimize(QWidget& window) {
    window.setProperty(kMinimizedByUs, true);
    window.showMinimized();
}

bool isUp(const QWidget& window) {
    return window.isVisible() && !window.isMinimized() && !window.property(kMinimizedByUs).toBool();
}

void restoreToCurrentDesktop(QWidget& window) {
    const bool minimizedByUs = window.property(kMinimizedByUs).toBool();
    window.setProperty(kMinimizedByUs, QVariant());
    if (ui::onWayland() && (minimizedByUs || window.isMinimized())) {
        window.hide();
    }
    if (window.isMinimized()) {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    }
    moveToCurrentDesktop(window);
}

void bringToFront(QWidget& window) {
    restoreToCurrentDesktop(window);
    if (ui::onWayland() && window.isVisible()) {
        window.hide();
    }
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace orvane::shell
