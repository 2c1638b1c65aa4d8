#pragma once
// The check boxes of checkable menu rows, drawn so an unchecked row reads as a switch that is
// off: the dark palette makes the style's own box vanish into the menu. GUI thread only.

class QMenu;

namespace orvane::ui {

// Draws the check boxes of `menu` with a visible outline, filled and ticked when checked.
void useLegibleCheckBoxes(QMenu& menu);

}  // namespace orvane::ui
