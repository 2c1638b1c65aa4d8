#pragma once
// The application-wide look: the Fusion style with a dark palette, so menus, tool tips, check
// boxes and scroll bars match the dark windows whatever the desktop theme. Call once on the GUI
// thread, after the QApplication exists and before any window is shown.

#include <QPalette>

class QApplication;

namespace orvane::ui {

void installDarkAppearance(QApplication& application);

// The dark palette itself (also used by windows that reset their own palette).
QPalette darkPalette();

}  // namespace orvane::ui
