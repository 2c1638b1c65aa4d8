#pragma once
// What the shell does to the floating subtitle panel: show it without taking focus from the
// meeting, hide it, and let the mouse pass through it. GUI thread only.

#include <QWidget>

namespace orvane::shell {

void showWithoutActivating(QWidget& panel);
// The panel stops (or starts again) taking clicks; a visible panel stays visible.
void setIgnoresMouseEvents(QWidget& panel, bool ignores);
bool ignoresMouseEvents(const QWidget& panel);

}  // namespace orvane::shell
