#pragma once
// What each control of the subtitle bar does, in order: the controller commands, properties and
// callback slots it calls and the usage events it sends. Main queue only.

#include <functional>
#include <memory>
#include <string>

#include "Orvane/bar/BarModel.h"

namespace orvane {
class SessionController;
}

namespace orvane::bar {

class BarActions {
  public:
    explicit BarActions(std::shared_ptr<SessionController> controller);

    void swapLanguages();
    void startOrStop();
    void toggleEarbud();
    void toggleMyMic();
    void openHistory();
    void exportMenuItem(ExportItem item);
    void openSettings();
    void hideBar();
    void quitApp();

    // The missing-key banner: call with its visibility at every redraw; each change from hidden
    // to shown (the first showing included) sends one "shown" event.
    void missingKeyBannerVisible(bool visible);
    void configureKey();
    // Hands the controller's audio-settings link to the URL opener.
    void openAudioSettings();

    // Opens a link on the desktop; the application shell supplies it. Unset: links do nothing.
    std::function<void(const std::string& url)> openURL;

  private:
    void hudControl(const char* action);

    std::shared_ptr<SessionController> controller_;
    bool missingKeyBannerShown_ = false;
};

}  // namespace orvane::bar
