#pragma once
// Facts about the window system the program runs on. GUI thread only.

namespace orvane::ui {

// Whether Qt runs on Wayland, where a client neither learns nor chooses its windows' positions.
bool onWayland();

}  // namespace orvane::ui
