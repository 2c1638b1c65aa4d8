#pragma once
// The check boxes of checkable menu rows and of check box widgets, drawn so an unchecked box
// reads as a switch that is off: the dark palette makes the style's own box vanish into the
// menu or the toolbar. GUI thread only.

class QCheckBox;
class QMenu;

namespace orvane::ui {

// Draws the check boxes of `menu` with a visible outline, filled and ticked when checked.
void useLegibleCheckBoxes(QMenu& menu);
// The same for one check box widget.
void useLegibleCheckBox(QCheckBox& checkBox);

}  // namespace orvane::ui
