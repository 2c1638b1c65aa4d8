#pragma once
// Where the shell gets its three windows from: the floating subtitle panel, the settings window
// and the transcript and audio history window, each made once on the controller. GUI thread
// only; the caller owns what a factory returns.

#include <QWidget>
#include <functional>
#include <memory>

namespace orvane {
class SessionController;
}

namespace orvane::shell {

struct ShellWindowFactories {
    using Factory = std::function<std::unique_ptr<QWidget>(std::shared_ptr<SessionController>)>;
    // `hasTray`: a status menu can bring the hidden panel back; without one it is minimised.
    using PanelFactory =
        std::function<std::unique_ptr<QWidget>(std::shared_ptr<SessionController>, bool hasTray)>;
    PanelFactory makePanel;
    Factory makeSettingsWindow;
    Factory makeHistoryWindow;
};

// The application's own windows.
ShellWindowFactories applicationWindowFactories();

}  // namespace orvane::shell
