/*
 * Wraps SettingsView in a top-level window of fixed size, centred on the primary screen when it is
 * built. present() brings it forward; closing commits the API key and then emits closed().
 */
#include "Orvane/settings/SettingsWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "Orvane/session/SessionController.h"
#include "Orvane/settings/SettingsStyle.h"
#include "Orvane/settings/SettingsView.h"

namespace orvane::settings {

SettingsWindow::SettingsWindow(std::shared_ptr<SessionController> controller,
                               std::function<void(const std::string& url)> openURL, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      controller_(std::move(controller)) {
    setWindowTitle(QStringLiteral("Orvane Settings"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, palette::winBg());
    setPalette(colours);
    setAutoFillBackground(true);

    view_ = new SettingsView(controller_, std::move(openURL));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFixedSize(610, 460);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // geometry() supplies the size, so setFixedSize() has to come first. On an available area
        // of 1920 x 1040 at the origin the centre is (959, 519) and the window moves to (655,
        // 290).
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void SettingsWindow::present() {
    show();
    raise();
    activateWindow();
}

void SettingsWindow::present(SettingsTab tab) {
    controller_->setSelectedSettingsTab(tab);
    present();
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    controller_->commitAPIKey();
    event->accept();
    // Qt hides the window once this handler returns with the event accepted, so slots connected
    // directly to closed() run while it is still visible.
    emit closed();
}

}  // namespace orvane::settings
