#pragma once
// Brings a window of the application back from wherever the user or the window manager put
// it: minimised (from its title bar, a task bar or the window manager's keys), hidden, or on
// another virtual desktop. GUI thread only.

#include <QWidget>

namespace orvane::shell {

// Minimises `window` so that the functions below can bring it back: a Wayland compositor never
// says whether a window is still minimised, and Qt soon forgets it asked.
void minimize(QWidget& window);
// Whether `window` is up for the user to see: shown, and neither minimised nor minimize()d.
bool isUp(const QWidget& window);

// Un-minimises `window` and, on X11, moves it to the desktop the user is on (a window on every
// desktop stays so). It is not shown, raised or activated here. On Wayland, where a client can
// neither un-minimise nor raise a window, a window minimised through minimize() is unmapped, so
// that showing it maps it anew.
void restoreToCurrentDesktop(QWidget& window);

// restoreToCurrentDesktop, then shows, raises and activates `window`. On Wayland a window that is
// up already is mapped anew, which puts it in front whether the user minimised it or not.
void bringToFront(QWidget& window);

}  // namespace orvane::shell
