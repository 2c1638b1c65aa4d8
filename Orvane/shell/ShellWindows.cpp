/*
 * Binds the shell's window factories to the concrete window classes, so whoever calls them handles
 * plain QWidgets. Each call builds a new window and hands it the shared controller.
 */
#include "Orvane/shell/ShellWindows.h"

#include "Orvane/bar/FloatingSubtitlePanel.h"
#include "Orvane/history/TranscriptHistoryWindow.h"
#include "Orvane/settings/SettingsWindow.h"
#include "Orvane/shell/UrlOpener.h"

namespace orvane::shell {

ShellWindowFactories applicationWindowFactories() {
    ShellWindowFactories factories;
    factories.makePanel = [](std::shared_ptr<SessionController> controller, bool hasTray) {
        auto panel = std::make_unique<bar::FloatingSubtitlePanel>(
            std::move(controller), hasTray ? bar::BarReturn::trayMenu : bar::BarReturn::taskBar);
        // The panel gets its opener through a setter and the settings window through its
        // constructor; both use the same function, so a link that fails is explained alike.
        panel->setUrlOpener(openURLOrExplain);
        return panel;
    };
    factories.makeSettingsWindow = [](std::shared_ptr<SessionController> controller) {
        return std::make_unique<settings::SettingsWindow>(std::move(controller), openURLOrExplain);
    };
    factories.makeHistoryWindow = [](std::shared_ptr<SessionController> controller) {
        return std::make_unique<TranscriptHistoryWindow>(std::move(controller));
    };
    return factories;
}

}  // namespace orvane::shell
