#pragma once
// OrvaneAppDelegate: the desktop shell around the one SessionController. It launches the
// subtitle bar, the tray icon with its status menu and the window shortcuts, fills the
// controller's callback slots, opens the settings and history windows (each made once and
// kept), runs the exports and the quit path. GUI thread only (the dispatch main queue).

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Orvane/session/SessionDependencies.h"
#include "Orvane/shell/ExportCommands.h"
#include "Orvane/shell/ShellWindows.h"
#include "Orvane/shell/StatusMenuModel.h"

class QWidget;
class QSystemTrayIcon;

namespace orvane {
class SessionController;
}

namespace orvane::ui {
class ControllerBridge;
}

namespace orvane::shell {

class StatusTray;
struct WindowSpec;

// The desktop services the shell works with; tests put fakes in.
struct ShellEnvironment {
    ShellWindowFactories windows;
    std::shared_ptr<SaveDialog> saveDialog;
    std::shared_ptr<ExportAlert> exportAlert;
    // Ends the event loop; the quit path runs after it (applicationWillTerminate).
    std::function<void()> terminate;
    // Whether the desktop has a tray host to hold the tray icon (GNOME often has none).
    std::function<bool()> systemTrayAvailable;

    // Qt's dialogs, the application's windows and QCoreApplication::exit(0).
    static ShellEnvironment desktop();
};

class OrvaneAppDelegate final : public QObject {
    Q_OBJECT

  public:
    // Builds the controller on `services`; nothing is shown yet.
    OrvaneAppDelegate(SessionDependencies services, ShellEnvironment environment);
    ~OrvaneAppDelegate() override;

    // The normal launch: shortcuts, subtitle bar, launch telemetry, the callback slots, the
    // tray icon, and the status menu kept up to date.
    void applicationDidFinishLaunching();
    // The quit path, once however often it is called: stop the session, flush usage events
    // (at most 2 s), delete the recorded audio.
    void applicationWillTerminate();

    // Menu actions.
    void toggleSessionAction();
    void toggleBarVisibility();
    void openHistoryFromMenu();
    void toggleEarbudAction();
    void toggleMicAction();
    void toggleClickThroughAction();
    void increaseFontSizeAction();
    void decreaseFontSizeAction();
    void perform(StatusMenuAction action);

    // Windows.
    void openSettings();
    void openHistory(const std::string& source);
    void exportDocument(ExportKind kind, const std::string& source);

    // Rebuilds the status menu from the current state.
    void rebuildMenu();

    // A later launch of the application asked this one to show itself: the bar comes back,
    // usable (click-through off), and so do the open windows.
    void showFromAnotherLaunch();

    const std::shared_ptr<SessionController>& controller() const { return controller_; }
    QWidget* panel() const { return panel_.get(); }
    QWidget* settingsWindow() const { return settingsWindow_.get(); }
    QWidget* historyWindow() const { return historyWindow_.get(); }
    StatusTray* statusTray() const { return statusTray_.get(); }
    const std::vector<StatusMenuRow>& menuRows() const { return menuRows_; }

  protected:
    // Keeps the status menu's bar row on the bar's real state, whoever showed or hid it.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fillCallbackSlots();
    void subscribeToMenuState();
    // The window shortcuts: the status menu's keys, quit and the subtitle size.
    void installWindowShortcuts(QWidget& window);
    // A settings or history window once made: framed by `spec`, opened clear of the bar, with
    // the window shortcuts.
    void prepareWindow(QWidget& window, const WindowSpec& spec);
    void quitFromShortcut();
    // The window manager closed the bar (Alt+F4, a task bar): with a tray it hides, else the
    // application quits, as nothing else could bring it back.
    void panelCloseRequested();
    // Hides the bar when the status menu can bring it back, else minimises it to the task bar.
    void hidePanel();

    std::shared_ptr<Telemetry> telemetry_;
    std::shared_ptr<SessionController> controller_;
    ShellEnvironment environment_;
    std::shared_ptr<ExportCommands> exports_;
    std::unique_ptr<StatusTray> statusTray_;
    std::unique_ptr<QWidget> panel_;
    std::unique_ptr<QWidget> settingsWindow_;
    std::unique_ptr<QWidget> historyWindow_;
    std::unique_ptr<ui::ControllerBridge> menuState_;
    std::vector<StatusMenuRow> menuRows_;
    bool hasTray_ = false;
    bool terminated_ = false;
};

}  // namespace orvane::shell
