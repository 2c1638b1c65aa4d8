#include "Orvane/shell/PanelControls.h"

#include <QWindow>

namespace orvane::shell {

void showWithoutActivating(QWidget& panel) {
    panel.setAttribute(Qt::WA_ShowWithoutActivating, true);
    panel.show();
    panel.raise();
}

void setIgnoresMouseEvents(QWidget& panel, bool ignores) {
    panel.setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
    // On the native window: setWindowFlag on the widget would re-create and hide it.
    panel.winId();
    if (QWindow* handle = panel.windowHandle()) {
        handle->setFlag(Qt::WindowTransparentForInput, ignores);
    }
}

bool ignoresMouseEvents(const QWidget& panel) {
    const QWindow* handle = panel.windowHandle();
    return panel.testAttribute(Qt::WA_TransparentForMouseEvents) && handle &&
           handle->flags().testFlag(Qt::WindowTransparentForInput);
}

}  // namespace orvane::shell
