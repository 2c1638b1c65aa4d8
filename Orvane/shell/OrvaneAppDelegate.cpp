/*
 * Connects one session controller to the desktop's windows, tray and keyboard. Shortcuts, tray
 * rows and controller callbacks share the same actions, which mostly change the controller and let
 * the menu follow. The menu rows are rebuilt whole from current state, prompted by the bridge's
 * settled signal, the click-through slot and the bar's own events. The bar, the tray and the
 * filled slots exist only after applicationDidFinishLaunching, and the destructor does not call
 * applicationWillTerminate. Whether a tray was found at launch decides if the bar hides or
 * minimises, and if closing it quits.
 */
#include "Orvane/shell/OrvaneAppDelegate.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <algorithm>
#include <initializer_list>
#include <set>

#include "Orvane/session/SessionController.h"
#include "Orvane/shell/ClearOfBar.h"
#include "Orvane/shell/PanelControls.h"
#include "Orvane/shell/QtExportAlert.h"
#include "Orvane/shell/QtSaveDialog.h"
#include "Orvane/shell/ShellTelemetry.h"
#include "Orvane/shell/StatusTray.h"
#include "Orvane/shell/WindowRestore.h"
#include "Orvane/shell/WindowSpec.h"
#include "Orvane/ui/ControllerBridge.h"

namespace orvane::shell {

namespace {

// The status menu's tag in the usage events' "source" property.
constexpr const char* kStatusMenuSource = "menubar";
constexpr double kMinFontSize = 12;
constexpr double kMaxFontSize = 28;

// One listed property in the set is enough. Click-through is not listed: its change reaches the
// menu through the onClickThroughChanged slot.
bool affectsStatusMenu(const std::set<SessionProperty>& changed) {
    return std::ranges::any_of(
        std::initializer_list{SessionProperty::isRunning, SessionProperty::isLoadingSpeechModel,
                              SessionProperty::earbudVoiceEnabled, SessionProperty::myMicEnabled,
                              SessionProperty::hasRecordedAudio},
        [&](SessionProperty property) { return changed.contains(property); });
}

}  // namespace

ShellEnvironment ShellEnvironment::desktop() {
    ShellEnvironment environment;
    environment.windows = applicationWindowFactories();
    environment.saveDialog = std::make_shared<QtSaveDialog>();
    environment.exportAlert = std::make_shared<QtExportAlert>();
    // exit() rather than quit(): quit() first asks every window to close, and a window that
    // refuses would cancel the quit.
    environment.terminate = [] { QCoreApplication::exit(0); };
    environment.systemTrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    return environment;
}

// The telemetry pointer is copied before `services` is moved into the controller. Members are
// initialised in the order the class declares them, so telemetry_ must stay declared ahead of
// controller_.
OrvaneAppDelegate::OrvaneAppDelegate(SessionDependencies services, ShellEnvironment environment)
    : telemetry_(services.telemetry),
      controller_(SessionController::create(std::move(services))),
      environment_(std::move(environment)) {
    // Reads the dialogs from environment_, since the `environment` parameter has already been
    // moved from.
    exports_ = ExportCommands::create(controller_, telemetry_, environment_.saveDialog,
                                      environment_.exportAlert);
}

OrvaneAppDelegate::~OrvaneAppDelegate() {
    // Destroying the bridge ends its settled connection, so changes during the teardown no longer
    // start a rebuild through it.
    menuState_.reset();
    // The windows observe the controller: they go first, and the slots stop pointing here. The
    // bar's hiding as it goes must not reach this half-destroyed delegate's filter.
    settingsWindow_.reset();
    historyWindow_.reset();
    if (panel_) {
        panel_->removeEventFilter(this);
    }
    panel_.reset();
    // The controller is shared and may outlive the delegate. The QPointer in the slots is no guard
    // during this destructor: it turns null only in QObject's own destructor, which runs after
    // this body.
    controller_->onOpenSettings = nullptr;
    controller_->onOpenHistory = nullptr;
    controller_->onHideBar = nullptr;
    controller_->onQuitApp = nullptr;
    controller_->onClickThroughChanged = nullptr;
    controller_->onRequestExportMarkdown = nullptr;
    controller_->onRequestExportDocx = nullptr;
    controller_->onRequestExportAudioM4A = nullptr;
    controller_->onRequestExportAudioWAV = nullptr;
}

// ---- Launch --------------------------------------------------------------------------------

void OrvaneAppDelegate::applicationDidFinishLaunching() {
    // Read once, before the bar is made, and kept for the whole run: a tray host that appears
    // later does not change how the bar hides or closes. An unset function counts as no tray.
    hasTray_ = environment_.systemTrayAvailable && environment_.systemTrayAvailable();
    panel_ = environment_.windows.makePanel(controller_, hasTray_);
    // The filter is in place before the bar is first shown, so that Show event already runs
    // rebuildMenu while statusTray_ is still null.
    panel_->installEventFilter(this);
    installWindowShortcuts(*panel_);
    showWithoutActivating(*panel_);
    recordAppLaunchTelemetry(*telemetry_, controller_->hasUsableTranslationConfig());
    fillCallbackSlots();
    statusTray_ =
        std::make_unique<StatusTray>([this](StatusMenuAction a) { perform(a); }, hasTray_);
    // Gives the new tray icon its first rows; the rebuild during the bar's first show had no tray
    // to pass them to.
    rebuildMenu();
    subscribeToMenuState();
}

void OrvaneAppDelegate::fillCallbackSlots() {
    // The slots live in the shared controller, so they hold a QPointer: once the delegate is gone,
    // a call through one does nothing.
    QPointer<OrvaneAppDelegate> weak(this);
    controller_->onOpenSettings = [weak] {
        if (weak) {
            weak->openSettings();
        }
    };
    controller_->onOpenHistory = [weak](const std::string& source) {
        if (weak) {
            weak->openHistory(source);
        }
    };
    controller_->onHideBar = [weak] {
        if (weak) {
            weak->hidePanel();
        }
    };
    // Holds nothing of the delegate: quitting works whatever is left of the shell.
    controller_->onQuitApp = environment_.terminate;
    controller_->onClickThroughChanged = [weak](bool ignores) {
        if (weak) {
            if (weak->panel_) {
                setIgnoresMouseEvents(*weak->panel_, ignores);
            }
            weak->rebuildMenu();
        }
    };
    // Each returned function carries its own copies of `weak` and `kind`, so it stays valid after
    // this method has returned.
    auto exportSlot = [weak](ExportKind kind) {
        return [weak, kind](const std::string& source) {
            if (weak) {
                weak->exportDocument(kind, source);
            }
        };
    };
    controller_->onRequestExportMarkdown = exportSlot(ExportKind::markdown);
    controller_->onRequestExportDocx = exportSlot(ExportKind::docx);
    controller_->onRequestExportAudioM4A = exportSlot(ExportKind::audioM4A);
    controller_->onRequestExportAudioWAV = exportSlot(ExportKind::audioWAV);
}

void OrvaneAppDelegate::subscribeToMenuState() {
    // Once the whole change has landed: several changes make one rebuild.
    menuState_ = std::make_unique<ui::ControllerBridge>(controller_);
    connect(menuState_.get(), &ui::ControllerBridge::settled, this,
            [this](const std::set<SessionProperty>& changed) {
                if (affectsStatusMenu(changed)) {
                    rebuildMenu();
                }
            });
}

// The status menu's keys, quit and the subtitle size work from each window the shell makes (a
// tray menu's keys act only while it is open). Cut, Copy, Paste and Select All are the text
// fields' own keys.
void OrvaneAppDelegate::installWindowShortcuts(QWidget& window) {
    // The window owns its shortcuts, and they act only while it is the active window, hence one
    // set for each window. Call this once per window: the same keys registered twice are ambiguous
    // to Qt, and `activated` is then not emitted.
    auto add = [&](const QKeySequence& keys, void (OrvaneAppDelegate::*action)()) {
        auto* shortcut = new QShortcut(keys, &window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_S), &OrvaneAppDelegate::toggleSessionAction);
    add(QKeySequence(Qt::CTRL | Qt::Key_B), &OrvaneAppDelegate::toggleBarVisibility);
    add(QKeySequence(Qt::CTRL | Qt::Key_L), &OrvaneAppDelegate::openHistoryFromMenu);
    add(QKeySequence(Qt::CTRL | Qt::Key_Comma), &OrvaneAppDelegate::openSettings);
    add(QKeySequence(Qt::CTRL | Qt::Key_Q), &OrvaneAppDelegate::quitFromShortcut);
    add(QKeySequence(Qt::CTRL | Qt::Key_Plus), &OrvaneAppDelegate::increaseFontSizeAction);
    // On layouts where plus is Shift with the equals key, this lets Ctrl and that key work without
    // Shift.
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), &OrvaneAppDelegate::increaseFontSizeAction);
    add(QKeySequence(Qt::CTRL | Qt::Key_Minus), &OrvaneAppDelegate::decreaseFontSizeAction);
}

// `add` takes a member function without arguments, so the terminate function needs this wrapper.
void OrvaneAppDelegate::quitFromShortcut() {
    environment_.terminate();
}

// ---- Status menu ---------------------------------------------------------------------------

void OrvaneAppDelegate::rebuildMenu() {
    StatusMenuState state;
    state.sourceShortCode = controller_->sourceLanguage().shortCode;
    state.targetShortCode = controller_->targetLanguage().shortCode;
    state.isRunning = controller_->isRunning();
    state.isStarting = controller_->isStarting();
    // A minimised bar is hidden to the user, and the row's click shows it.
    state.panelVisible = panel_ && isUp(*panel_);
    state.earbudVoiceEnabled = controller_->earbudVoiceEnabled();
    state.myMicEnabled = controller_->myMicEnabled();
    state.clickThrough = controller_->clickThrough();
    state.hasRecordedAudio = controller_->hasRecordedAudio();
    // The rows are kept in menuRows_ even when there is no StatusTray yet, so menuRows() shows the
    // latest state either way.
    menuRows_ = statusMenuRows(state);
    if (statusTray_) {
        statusTray_->setRows(menuRows_);
    }
}

// Receives the clicks of the tray rows. The earbud and microphone cases do no rebuild of their
// own: those properties are among the ones affectsStatusMenu looks for.
void OrvaneAppDelegate::perform(StatusMenuAction action) {
    switch (action) {
        case StatusMenuAction::none:
            return;
        case StatusMenuAction::toggleSession:
            return toggleSessionAction();
        case StatusMenuAction::toggleBarVisibility:
            return toggleBarVisibility();
        case StatusMenuAction::openHistory:
            return openHistoryFromMenu();
        case StatusMenuAction::toggleEarbud:
            return toggleEarbudAction();
        case StatusMenuAction::toggleMic:
            return toggleMicAction();
        case StatusMenuAction::toggleClickThrough:
            return toggleClickThroughAction();
        case StatusMenuAction::exportMarkdown:
            return exportDocument(ExportKind::markdown, kStatusMenuSource);
        case StatusMenuAction::exportDocx:
            return exportDocument(ExportKind::docx, kStatusMenuSource);
        case StatusMenuAction::exportAudioM4A:
            return exportDocument(ExportKind::audioM4A, kStatusMenuSource);
        case StatusMenuAction::exportAudioWAV:
            return exportDocument(ExportKind::audioWAV, kStatusMenuSource);
        case StatusMenuAction::openSettings:
            return openSettings();
        case StatusMenuAction::quit:
            return environment_.terminate();
    }
}

void OrvaneAppDelegate::toggleSessionAction() {
    // The bar comes up for a stop as well as for a start, also when the user had hidden it.
    if (panel_) {
        showWithoutActivating(*panel_);
    }
    controller_->toggleSession();  // a start under way counts as a run to stop
}

void OrvaneAppDelegate::toggleBarVisibility() {
    if (!panel_) {
        return;
    }
    // A minimised bar does not count as up, so toggling it restores it instead of hiding it.
    if (isUp(*panel_)) {
        hidePanel();
    } else {
        showWithoutActivating(*panel_);
        // The filter answers a window state change with a queued rebuild; this call updates the
        // row without waiting for the event loop.
        rebuildMenu();
    }
}

void OrvaneAppDelegate::hidePanel() {
    if (panel_) {
        if (hasTray_) {
            panel_->hide();
        } else {
            minimize(*panel_);
        }
    }
    rebuildMenu();
}

void OrvaneAppDelegate::openHistoryFromMenu() {
    openHistory(kStatusMenuSource);
}

void OrvaneAppDelegate::toggleEarbudAction() {
    controller_->setEarbudVoiceEnabled(!controller_->earbudVoiceEnabled());
}

void OrvaneAppDelegate::toggleMicAction() {
    controller_->setMyMicEnabled(!controller_->myMicEnabled());
}

// Changes the controller's value only. Applying it to the bar's window is the work of the
// onClickThroughChanged slot.
void OrvaneAppDelegate::toggleClickThroughAction() {
    controller_->setClickThrough(!controller_->clickThrough());
}

void OrvaneAppDelegate::increaseFontSizeAction() {
    // At 28 the sum 29 is clamped back to 28. A size from outside the range is pulled in by one
    // step: 8 becomes 9, then 12.
    controller_->setFontSize(std::clamp(controller_->fontSize() + 1, kMinFontSize, kMaxFontSize));
}

void OrvaneAppDelegate::decreaseFontSizeAction() {
    controller_->setFontSize(std::clamp(controller_->fontSize() - 1, kMinFontSize, kMaxFontSize));
}

// ---- Windows -------------------------------------------------------------------------------

void OrvaneAppDelegate::prepareWindow(QWidget& window, const WindowSpec& spec) {
    applyWindowSpec(window, spec);
    keepClearOfFloatingBar(window);
    installWindowShortcuts(window);
}

void OrvaneAppDelegate::openSettings() {
    if (!settingsWindow_) {
        settingsWindow_ = environment_.windows.makeSettingsWindow(controller_);
        prepareWindow(*settingsWindow_, kSettingsWindowSpec);
    }
    bringToFront(*settingsWindow_);
}

void OrvaneAppDelegate::openHistory(const std::string& source) {
    if (!historyWindow_) {
        historyWindow_ = environment_.windows.makeHistoryWindow(controller_);
        prepareWindow(*historyWindow_, kHistoryWindowSpec);
    }
    // Counts each call as an opening, even when the window is already there, with the number of
    // segments at that moment.
    trackHistoryOpen(*telemetry_, source, controller_->segments().size());
    bringToFront(*historyWindow_);
}

// Sees the bar's events before the bar does. For Close, ignore() makes the window stay, and
// returning true ends the handling here, so panelCloseRequested alone decides what happens. The
// other events are only observed and pass on to the bar.
bool OrvaneAppDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (!panel_ || watched != panel_.get()) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::Close:
            event->ignore();
            panelCloseRequested();
            return true;
        // The window manager minimises, restores and unmaps the bar without the shell: the status
        // menu's row follows what the bar is.
        case QEvent::Show:
        case QEvent::Hide:
            rebuildMenu();
            break;
        case QEvent::WindowStateChange:
            // Queued, so the rows are built after the bar has finished handling the change. Qt
            // drops the call if the delegate is destroyed first.
            QMetaObject::invokeMethod(this, &OrvaneAppDelegate::rebuildMenu, Qt::QueuedConnection);
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void OrvaneAppDelegate::panelCloseRequested() {
    if (hasTray_) {
        hidePanel();
    } else {
        environment_.terminate();
    }
}

void OrvaneAppDelegate::showFromAnotherLaunch() {
    // A bar that lets clicks through could not be used with the mouse, so this comes before it is
    // shown again.
    if (controller_->clickThrough()) {
        controller_->setClickThrough(false);
    }
    for (QWidget* window : {settingsWindow_.get(), historyWindow_.get()}) {
        // A window that was never made is null, and one the user closed is neither visible nor
        // minimised; both are left alone.
        if (window && (window->isVisible() || window->isMinimized())) {
            bringToFront(*window);
        }
    }
    if (panel_) {
        showWithoutActivating(*panel_);
    }
    rebuildMenu();
}

// ---- Exports and quit ----------------------------------------------------------------------

void OrvaneAppDelegate::exportDocument(ExportKind kind, const std::string& source) {
    exports_->run(kind, source);
}

void OrvaneAppDelegate::applicationWillTerminate() {
    if (terminated_) {
        return;
    }
    // Set before the cleanup, so a second call arriving while the cleanup is still running also
    // returns at once.
    terminated_ = true;
    controller_->cleanupResources();
}

}  // namespace orvane::shell
