#include "Orvane/shell/X11Connection.h"

#include <QGuiApplication>

namespace orvane::shell {

xcb_connection_t* x11Connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

}  // namespace orvane::shell
