#include "Orvane/shell/WindowSpec.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

namespace orvane::shell {

QColor windowBackgroundColor() {
    return QColor::fromRgbF(0.086f, 0.086f, 0.102f);
}

void applyWindowSpec(QWidget& window, const WindowSpec& spec) {
    window.setWindowTitle(QString::fromUtf8(spec.title));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    window.setWindowFlag(Qt::WindowCloseButtonHint, true);
    if (spec.resizable) {
        window.resize(spec.contentSize);
        if (!spec.minimumSize.isEmpty()) {
            window.setMinimumSize(spec.minimumSize);
        }
    } else {
        window.setFixedSize(spec.contentSize);
        window.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    }
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, windowBackgroundColor());
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    if (QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), spec.contentSize);
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

}  // namespace orvane::shell
