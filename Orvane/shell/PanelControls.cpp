#include "Orvane/shell/PanelControls.h"

namespace orvane::shell {

void showWithoutActivating(QWidget& panel) {
    panel.setAttribute(Qt::WA_ShowWithoutActivating, true);
    panel.show();
    panel.raise();
}

void setIgnoresMouseEvents(QWidget& panel, bool ignores) {
    panel.setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
    const bool wasVisible = panel.isVisible();
    // Changing a window flag hides the window; show it again as it was.
    panel.setWindowFlag(Qt::WindowTransparentForInput, ignores);
    if (wasVisible) {
        showWithoutActivating(panel);
    }
}

bool ignoresMouseEvents(const QWidget& panel) {
    return panel.testAttribute(Qt::WA_TransparentForMouseEvents) &&
           panel.windowFlags().testFlag(Qt::WindowTransparentForInput);
}

}  // namespace orvane::shell
