#pragma once
// Asks the window manager to show a window on every virtual desktop. On X11 that is the
// _NET_WM_DESKTOP value 0xFFFFFFFF, which must be set before each mapping (window managers drop
// it when a window is hidden); other platforms have no such request and nothing happens.
// GUI thread only.

class QWidget;

namespace orvane::bar {

// Call right before the window is shown (from its showEvent). Returns whether it was asked.
bool requestAllDesktops(QWidget& window);

}  // namespace orvane::bar
