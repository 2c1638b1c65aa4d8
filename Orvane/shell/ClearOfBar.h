#pragma once
// Keeps the application's windows and dialogs out from under the floating bar, which stays
// above every window: each time one is shown it is moved (or made shorter) where the bar does
// not cover it. GUI thread only.

#include <QWidget>

namespace orvane::shell {

// From now on, every time `window` is shown while the bar is up.
void keepClearOfFloatingBar(QWidget& window);

}  // namespace orvane::shell
