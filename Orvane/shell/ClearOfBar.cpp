#include "Orvane/shell/ClearOfBar.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>

#include "Orvane/bar/FloatingSubtitlePanel.h"
#include "Orvane/shell/WindowPlacement.h"
#include "Orvane/shell/WindowRestore.h"

namespace orvane::shell {

namespace {

const QWidget* floatingBar() {
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (dynamic_cast<const bar::FloatingSubtitlePanel*>(window) && isUp(*window)) {
            return window;
        }
    }
    return nullptr;
}

void placeClearOf(const QWidget& bar, QWidget& window) {
    const QScreen* screen = bar.screen() ? bar.screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // Before its first showing the window manager's frame is not known yet: room for a title
    // bar is kept.
    constexpr int kTitleBarAllowance = 32;
    QRect frame = window.frameGeometry();
    if (frame == window.geometry()) {
        frame.setTop(frame.top() - kTitleBarAllowance);
    }
    const int margins = frame.height() - window.height();
    const QRect placed = placeClearOfBar(frame, bar.frameGeometry(), screen->availableGeometry(),
                                         window.minimumHeight() + margins);
    if (placed == frame) {
        return;
    }
    if (placed.height() != frame.height()) {
        window.resize(window.width(), placed.height() - margins);
    }
    window.move(placed.topLeft());
}

// Acts on the show event, after the window's own handling of it (where a dialog centres itself)
// and before the window system maps it.
class ClearOfBarFilter final : public QObject {
  public:
    explicit ClearOfBarFilter(QWidget& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_ || event->type() != QEvent::Show) {
            return false;
        }
        // The window's own show handling first: a dialog centres itself there.
        static_cast<QObject&>(window_).event(event);
        if (const QWidget* bar = floatingBar(); bar && bar != &window_) {
            placeClearOf(*bar, window_);
        }
        return true;
    }

  private:
    QWidget& window_;
};

}  // namespace

void keepClearOfFloatingBar(QWidget& window) {
    window.installEventFilter(new ClearOfBarFilter(window));
}

}  // namespace orvane::shell
