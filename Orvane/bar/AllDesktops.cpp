/*
 * Pins a window to every virtual desktop by writing one property over Qt's own X11 connection. The
 * atom lookup waits for the server's answer; without X11, a connection or that answer, the
 * function returns false before touching the window.
 */
#include "Orvane/bar/AllDesktops.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace orvane::bar {

bool requestAllDesktops(QWidget& window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        return false;
    }
    xcb_connection_t* connection = x11->connection();
    static constexpr char kName[] = "_NET_WM_DESKTOP";
    // The length leaves out the terminating zero, and the 0 argument makes the server create the
    // atom if it does not exist yet.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, sizeof kName - 1, kName);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    if (!reply) {
        return false;
    }
    const std::uint32_t everyDesktop = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), reply->atom, XCB_ATOM_CARDINAL,
                        32, 1, &everyDesktop);
    // Requests wait in a client-side buffer, so without the flush this one could go out after the
    // window is mapped. True means sent, not obeyed.
    xcb_flush(connection);
    return true;
}

}  // namespace orvane::bar
