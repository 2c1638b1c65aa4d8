#pragma once
// SettingsView: the settings window's whole content: the tab bar, a hairline and a vertically
// scrolling area with the selected tab, under a notice while the preferences cannot be read or
// saved. It keeps no preferences of its own; every control reads
// and writes the controller, and changes made elsewhere show at once. GUI thread (the main
// queue) only.

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "Orvane/session/options/SettingsTab.h"

class QPushButton;
class QLabel;
class QScrollArea;

namespace orvane {
class SessionController;
enum class SessionProperty;
}  // namespace orvane

namespace orvane::ui {
class ControllerBridge;
}

namespace orvane::settings {

class GeneralTab;
class PrivacyTab;
class TranslationTab;

class SettingsView final : public QWidget {
    Q_OBJECT

  public:
    // `openURL` opens the audio-settings link of the controller.
    SettingsView(std::shared_ptr<SessionController> controller,
                 std::function<void(const std::string& url)> openURL, QWidget* parent = nullptr);
    ~SettingsView() override;

    TranslationTab& translationTab() const { return *translationTab_; }
    QScrollArea& scrollArea() const { return *scrollArea_; }

  private:
    QWidget* makeTabBar();
    void propertyChanged(SessionProperty property);
    void showSelectedTab();
    void showPreferencesProblem();

    std::shared_ptr<SessionController> controller_;
    // Above every tab while the preferences cannot be read or saved.
    QLabel* preferencesProblem_ = nullptr;
    std::array<QPushButton*, 3> tabButtons_{};
    QScrollArea* scrollArea_ = nullptr;
    GeneralTab* generalTab_ = nullptr;
    TranslationTab* translationTab_ = nullptr;
    PrivacyTab* privacyTab_ = nullptr;
    std::unique_ptr<ui::ControllerBridge> bridge_;
};

}  // namespace orvane::settings
