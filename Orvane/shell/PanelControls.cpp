#include "Orvane/shell/PanelControls.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QWindow>

#include "Orvane/shell/WindowRestore.h"
#include "Orvane/shell/X11Connection.h"

namespace orvane::shell {

namespace {

// On X11 click-through is the window's input region alone. Qt's input-transparent flag would
// also take the key events out of the window's event mask, so even with the keyboard focus that
// the window manager gives it, the bar's shortcuts would do nothing. Ending it removes the input
// region instead of setting the window's rectangle of that moment, so a strip added by a later
// resize takes clicks too.
void setX11InputRegionEmpty(xcb_connection_t* connection, const QWindow& window, bool empty) {
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (empty) {
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                             XCB_CLIP_ORDERING_UNSORTED, id, 0, 0, 0, nullptr);
    } else {
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0, XCB_PIXMAP_NONE);
    }
    xcb_flush(connection);
}

bool x11InputRegionEmpty(xcb_connection_t* connection, const QWindow& window) {
    const auto cookie = xcb_shape_get_rectangles(
        connection, static_cast<xcb_window_t>(window.winId()), XCB_SHAPE_SK_INPUT);
    const XcbReply<xcb_shape_get_rectangles_reply_t> reply(
        xcb_shape_get_rectangles_reply(connection, cookie, nullptr), &std::free);
    return reply && xcb_shape_get_rectangles_rectangles_length(reply.get()) == 0;
}

}  // namespace

void showWithoutActivating(QWidget& panel) {
    panel.setAttribute(Qt::WA_ShowWithoutActivating, true);
    restoreToCurrentDesktop(panel);
    panel.show();
    panel.raise();
}

void setIgnoresMouseEvents(QWidget& panel, bool ignores) {
    panel.setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
    // On the native window: setWindowFlag on the widget would re-create and hide it.
    panel.winId();
    QWindow* handle = panel.windowHandle();
    if (!handle) {
        return;
    }
    if (xcb_connection_t* connection = x11Connection()) {
        setX11InputRegionEmpty(connection, *handle, ignores);
    } else {
        handle->setFlag(Qt::WindowTransparentForInput, ignores);
    }
}

bool ignoresMouseEvents(const QWidget& panel) {
    const QWindow* handle = panel.windowHandle();
    if (!panel.testAttribute(Qt::WA_TransparentForMouseEvents) || !handle) {
        return false;
    }
    if (xcb_connection_t* connection = x11Connection()) {
        return x11InputRegionEmpty(connection, *handle);
    }
    return handle->flags().testFlag(Qt::WindowTransparentForInput);
}

}  // namespace orvane::shell
