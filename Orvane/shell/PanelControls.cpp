#include "Orvane/shell/PanelControls.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>

#include "Orvane/shell/WindowRestore.h"

namespace orvane::shell {

namespace {

// Qt ends click-through on X11 by setting the input region to the window's rectangle of that
// moment, so a strip added by a later resize would take no clicks. Removing the input region
// instead lets it follow the window's size.
void resetX11InputRegion(QWindow& window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        return;
    }
    xcb_shape_mask(x11->connection(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                   static_cast<xcb_window_t>(window.winId()), 0, 0, XCB_PIXMAP_NONE);
    xcb_flush(x11->connection());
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
    if (QWindow* handle = panel.windowHandle()) {
        handle->setFlag(Qt::WindowTransparentForInput, ignores);
        if (!ignores) {
            resetX11InputRegion(*handle);
        }
    }
}

bool ignoresMouseEvents(const QWidget& panel) {
    const QWindow* handle = panel.windowHandle();
    return panel.testAttribute(Qt::WA_TransparentForMouseEvents) && handle &&
           handle->flags().testFlag(Qt::WindowTransparentForInput);
}

}  // namespace orvane::shell
