#pragma once
// The "Audio & Languages" tab: the two language pickers, the font-size and speech-speed sliders,
// the click-through switch and the capture notice with its "Audio Settings" button. Every
// control writes through the controller and only on the user's action; refresh() re-reads the
// controller and writes nothing. GUI thread (the main queue) only.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QSlider;

namespace orvane {
class SessionController;
}

namespace orvane::settings {

class ToggleSwitch;

class GeneralTab final : public QWidget {
    Q_OBJECT

  public:
    // `openURL` opens the controller's audio-settings link.
    GeneralTab(std::shared_ptr<SessionController> controller,
               std::function<void(const std::string& url)> openURL, QWidget* parent = nullptr);

    void refresh();

  private:
    QWidget* makeLanguageCard();
    QWidget* makeControlsCard();
    QWidget* makeNoticeCard();

    std::shared_ptr<SessionController> controller_;
    std::function<void(const std::string&)> openURL_;
    QComboBox* sourcePicker_ = nullptr;
    QComboBox* targetPicker_ = nullptr;
    QLabel* fontSizeTitle_ = nullptr;
    QSlider* fontSizeSlider_ = nullptr;
    QSlider* speechRateSlider_ = nullptr;
    ToggleSwitch* clickThroughSwitch_ = nullptr;
};

}  // namespace orvane::settings
