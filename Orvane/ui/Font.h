#pragma once
// The one way views pick a font: sizes are given in device-independent pixels (what the design
// calls points), so 11.5 and 12.5 keep their fraction. GUI thread only.

#include <QFont>

namespace orvane::ui {

// The system font (or the fixed-width system font with `mono`) at `px` pixels and `weight`.
QFont uiFont(double px, QFont::Weight weight = QFont::Normal, bool mono = false);

}  // namespace orvane::ui
