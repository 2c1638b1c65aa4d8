#pragma once
// SettingsWindow: the fixed-size "Orvane Settings" window around SettingsView. The application
// creates it once, on the first request, and keeps it: closing only hides it, so the next
// opening shows the same window with the tab's state (such as the last test result); closing
// also hands a changed API key to the keyring. GUI thread (the main queue) only; the caller owns
// the window.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "Orvane/session/options/SettingsTab.h"

namespace orvane {
class SessionController;
}

namespace orvane::settings {

class SettingsView;

class SettingsWindow final : public QWidget {
    Q_OBJECT

  public:
    // `openURL` opens SessionController::kAudioPrivacyURL for the "Audio Settings" button; the
    // application maps it to the desktop's sound settings. Without one the button does nothing.
    explicit SettingsWindow(std::shared_ptr<SessionController> controller,
                            std::function<void(const std::string& url)> openURL = {},
                            QWidget* parent = nullptr);

    // Shows the window on the tab the controller has selected, raised and activated.
    void present();
    // Selects `tab` on the controller, then presents.
    void present(SettingsTab tab);

    SettingsView& view() const { return *view_; }

  signals:
    // The user closed (hid) the window.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::shared_ptr<SessionController> controller_;
    SettingsView* view_ = nullptr;
};

}  // namespace orvane::settings
