#pragma once
// Brings a window of the application back from wherever the user or the window manager put
// it: minimised (from its title bar, a task bar or the window manager's keys), hidden, or on
// another virtual desktop. GUI thread only.

#include <QWidget>

namespace orvane::shell {

// Un-minimises `window` and, on X11, moves it to the desktop the user is on (a window on every
// desktop stays so). It is not shown, raised or activated here.
void restoreToCurrentDesktop(QWidget& window);

// restoreToCurrentDesktop, then shows, raises and activates `window`.
void bringToFront(QWidget& window);

}  // namespace orvane::shell
