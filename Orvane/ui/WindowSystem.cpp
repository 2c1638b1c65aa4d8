#include "Orvane/ui/WindowSystem.h"

#include <QGuiApplication>

namespace orvane::ui {

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace orvane::ui
