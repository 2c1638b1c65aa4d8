/*
 * Drives the application delegate through its tray menu, window shortcuts and controller slots,
 * then checks the windows, the drawn menu, the controller's values and the recorded telemetry.
 * Each test launches first, because the panel, the tray and the slots are used straight after. A
 * change of the running state reaches the menu on a later turn of the Qt event loop, so tests call
 * processEvents() or settle() before they read it. Rows are found by their drawn title or by fixed
 * position: 0 is the header, 2 starts and stops the session, 3 shows and hides the bar.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

#include "Orvane/bar/FloatingSubtitleBarView.h"
#include "Orvane/bar/FloatingSubtitlePanel.h"
#include "Orvane/bar/HudButton.h"
#include "Orvane/bar/StatusPill.h"
#include "Orvane/bar/SubtitleToolbar.h"
#include "Orvane/history/HistoryToolbar.h"
#include "Orvane/history/TranscriptHistoryWindow.h"
#include "Orvane/session/SessionController.h"
#include "Orvane/settings/SettingsWindow.h"
#include "Orvane/shell/PanelControls.h"
#include "Orvane/shell/StatusTray.h"
#include "Orvane/shell/WindowSpec.h"
#include "platform/system/SystemInfo.h"
#include "tests/app/ShellFixture.h"
#include "tests/app/ShownText.h"

using namespace orvane;
using namespace orvane::shell;
using namespace orvane::testing;

namespace {

// The helpers read the live menu and the live windows on each call and keep nothing, so they stay
// correct when a row's title changes or a test launches a new delegate.
class AppDelegate : public ShellFixture {
  protected:
    // The tray menu as drawn: one title per action, "" for separators.
    QStringList drawnTitles() const {
        QStringList titles;
        for (QAction* action : delegate->statusTray()->menu()->actions()) {
            titles << shownText(action->text());
        }
        return titles;
    }
    // The title must match in full as drawn at this moment, and null means no such row. After a
    // toggle the same row has to be asked for by its new wording, for example "Show Floating Bar"
    // once the bar is hidden.
    QAction* drawnAction(const QString& title) const {
        for (QAction* action : delegate->statusTray()->menu()->actions()) {
            if (shownText(action->text()) == title) {
                return action;
            }
        }
        return nullptr;
    }
    // The queued main-thread work runs first, so that Qt events it posts are delivered by the
    // processEvents() after it.
    void settle() {
        main->runUntilIdle();
        QCoreApplication::processEvents();
    }
    // Emits the shortcut's signal instead of sending key events, so no window needs the keyboard
    // focus. That covers the binding and what it triggers, not Qt's key delivery. A missing
    // shortcut is a non-fatal failure: the test goes on to its next checks.
    void pressShortcut(QWidget& window, const QKeySequence& keys) {
        for (QShortcut* shortcut : window.findChildren<QShortcut*>()) {
            if (shortcut->key() == keys) {
                emit shortcut->activated();
                return;
            }
        }
        ADD_FAILURE() << "no shortcut " << keys.toString().toStdString();
    }
};

}  // namespace

TEST_F(AppDelegate, launchShowsTheBarFillsEverySlotAndSendsTheLaunchEvents) {
    launch();
    ASSERT_NE(delegate->panel(), nullptr);
    EXPECT_TRUE(delegate->panel()->isVisible());
    // With this attribute, showing the bar does not take the keyboard focus from the application
    // in use.
    EXPECT_TRUE(delegate->panel()->testAttribute(Qt::WA_ShowWithoutActivating));
    // One empty slot fails the whole expression, and the message does not say which one.
    EXPECT_TRUE(controller->onOpenSettings && controller->onOpenHistory && controller->onHideBar &&
                controller->onQuitApp && controller->onClickThroughChanged &&
                controller->onRequestExportMarkdown && controller->onRequestExportDocx &&
                controller->onRequestExportAudioM4A && controller->onRequestExportAudioWAV);
    EXPECT_EQ(delegate->menuRows()[0].title, "Orvane \u00B7 EN \u2192 ZH");
    EXPECT_EQ(delegate->statusTray()->icon().toolTip(), "Orvane");

    const auto first = telemetry->propsOf(TelemetryEventName::appFirstLaunch);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].at("arch"), TelemetryValue::string(system::machineArchitecture()));
    EXPECT_EQ(first[0].at("macos_major"), TelemetryValue::integer(system::osMajorVersion()));
    // The whole list is compared, so a second heartbeat or an additional property fails the test
    // as well as a wrong value.
    const std::vector<TelemetryProps> heartbeat{
        {{"has_api_config", TelemetryValue::boolean(false)}}};
    EXPECT_EQ(telemetry->propsOf(TelemetryEventName::appHeartbeat), heartbeat);
}

TEST_F(AppDelegate, laterLaunchesOfTheDaySendNoLaunchEvents) {
    // Has to come before launch(), since the launch events are already recorded when launch()
    // returns.
    telemetry->setFlagsForTesting(false, false);
    launch();
    EXPECT_TRUE(telemetry->propsOf(TelemetryEventName::appFirstLaunch).empty());
    EXPECT_TRUE(telemetry->propsOf(TelemetryEventName::appHeartbeat).empty());
}

TEST_F(AppDelegate, menuFollowsTheFourWatchedValuesOnTheNextLoopTurn) {
    launch();
    // Without recorded audio the audio export is off, while the transcript export is available
    // even before a session has run.
    EXPECT_FALSE(drawnAction("Export Meeting Audio (.wav)\u2026")->isEnabled());
    EXPECT_TRUE(drawnAction("Export Bilingual Transcript (.md)\u2026")->isEnabled());
    EXPECT_EQ(drawnAction("Start Live Subtitles")->shortcut(), QKeySequence("Ctrl+S"));

    // Both changes are made before the loop turns, so a single processEvents() has to bring the
    // new title and the enabled exports together.
    controller->setIsRunning(true);
    controller->setHasRecordedAudio(true);
    EXPECT_EQ(delegate->menuRows()[2].title, "Start Live Subtitles");  // not yet delivered
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate->menuRows()[2].title, "Stop Live Subtitles");
    EXPECT_EQ(drawnTitles()[2], "Stop Live Subtitles");
    EXPECT_TRUE(drawnAction("Export Meeting Audio (.wav)\u2026")->isEnabled());
    EXPECT_TRUE(drawnAction("Export Meeting Audio (.m4a)\u2026")->isEnabled());

    // The languages alone leave the header as it was until the next rebuild.
    controller->swapLanguages();
    QCoreApplication::processEvents();
    EXPECT_EQ(drawnTitles()[0], "Orvane \u00B7 EN \u2192 ZH");
    // The running state is a watched value, so this rebuild also picks up the swap made earlier,
    // and the header turns from EN → ZH to ZH → EN.
    controller->setIsRunning(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(drawnTitles()[0], "Orvane \u00B7 ZH \u2192 EN");
}

TEST_F(AppDelegate, clickThroughFromTheMenuChecksItAndLetsTheMouseThrough) {
    launch();
    // The loop does not turn between the trigger and the checks: the value, the panel's mouse
    // handling and the check mark must all have changed when trigger() returns.
    drawnAction("Click-Through Subtitle Bar")->trigger();
    EXPECT_TRUE(controller->clickThrough());
    EXPECT_TRUE(ignoresMouseEvents(*delegate->panel()));
    // Qt hides a shown widget when its window flags change, so a switch made through the flags
    // must show the panel again.
    EXPECT_TRUE(delegate->panel()->isVisible());
    EXPECT_TRUE(drawnAction("Click-Through Subtitle Bar")->isChecked());

    drawnAction("Click-Through Subtitle Bar")->trigger();
    EXPECT_FALSE(controller->clickThrough());
    EXPECT_FALSE(ignoresMouseEvents(*delegate->panel()));
    EXPECT_FALSE(drawnAction("Click-Through Subtitle Bar")->isChecked());
}

TEST_F(AppDelegate, switchItemsNegateTheControllersValues) {
    launch();
    drawnAction("Earbud Voice (Simultaneous TTS)")->trigger();
    EXPECT_TRUE(controller->earbudVoiceEnabled());
    QCoreApplication::processEvents();
    EXPECT_TRUE(drawnAction("Earbud Voice (Simultaneous TTS)")->isChecked());
    // A stale menu must not undo a change made elsewhere: the item negates the live value.
    controller->setEarbudVoiceEnabled(false);
    // The loop has not turned, so the row is still checked while the live value is false.
    // Triggering a checkable QAction unchecks it, so a handler that passed on the check mark would
    // set false again; negating the live value gives true.
    drawnAction("Earbud Voice (Simultaneous TTS)")->trigger();
    EXPECT_TRUE(controller->earbudVoiceEnabled());
}

TEST_F(AppDelegate, barVisibilityTogglesFromTheMenuAndTheBarsHideButton) {
    launch();
    drawnAction("Hide Floating Bar")->trigger();
    EXPECT_FALSE(delegate->panel()->isVisible());
    drawnAction("Show Floating Bar")->trigger();
    EXPECT_TRUE(delegate->panel()->isVisible());
    controller->onHideBar();
    EXPECT_FALSE(delegate->panel()->isVisible());
    EXPECT_EQ(drawnTitles()[3], "Show Floating Bar");
    // Starting from the menu brings the bar back.
    delegate->toggleSessionAction();
    EXPECT_TRUE(delegate->panel()->isVisible());
}

TEST_F(AppDelegate, historyOpensOneWindowAndReportsEveryOpening) {
    launch();
    drawnAction("Open Transcript & Audio History\u2026")->trigger();
    QWidget* window = delegate->historyWindow();
    ASSERT_NE(window, nullptr);
    controller->openHistory("hud_button");
    // The same pointer shows that the second opening reused the window; the two events below show
    // that it was still reported, each with its own source.
    EXPECT_EQ(delegate->historyWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Orvane \u2014 Transcript & Audio History");
    EXPECT_EQ(window->minimumSize(), QSize(600, 440));
    const auto opened = telemetry->propsOf(TelemetryEventName::featureHistoryOpen);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].at("source"), TelemetryValue::string("menubar"));
    EXPECT_EQ(opened[1].at("source"), TelemetryValue::string("hud_button"));
    EXPECT_EQ(opened[1].at("segments_bucket"), TelemetryValue::string("0"));
}

TEST_F(AppDelegate, closedWindowsAreKeptAndShownAgain) {
    launch();
    controller->openSettings(SettingsTab::translation);
    ASSERT_NE(delegate->settingsWindow(), nullptr);
    EXPECT_EQ(delegate->settingsWindow()->windowTitle(), "Orvane Settings");
    EXPECT_EQ(delegate->settingsWindow()->size(), QSize(610, 460));
    delegate->openHistory("menubar");

    // QWidget::close() hides a window and deletes it only under Qt::WA_DeleteOnClose. The
    // delegate's window pointers are read after this, so that attribute must stay off for both
    // windows.
    delegate->settingsWindow()->close();
    delegate->historyWindow()->close();
    EXPECT_FALSE(delegate->settingsWindow()->isVisible());

    // Closed windows are kept and shown again.
    QWidget* settings = delegate->settingsWindow();
    drawnAction("Settings\u2026")->trigger();
    EXPECT_EQ(delegate->settingsWindow(), settings);
    EXPECT_TRUE(settings->isVisible());
}

TEST_F(AppDelegate, subtitleSizeKeysStepWithinTheirBounds) {
    launch();
    delegate->openSettings();
    QWidget& window = *delegate->settingsWindow();
    // 28 is the upper bound, so a step up from it changes nothing.
    controller->setFontSize(28);
    pressShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_Plus));
    EXPECT_EQ(controller->fontSize(), 28);
    // A full step down from 12.5 would give 11.5; the lower bound stops it at 12. The next step up
    // then gives 13, counted from the bounded value.
    controller->setFontSize(12.5);
    pressShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_Minus));
    EXPECT_EQ(controller->fontSize(), 12);
    // On many keyboards plus is Shift and the equals key, so Ctrl+= has to enlarge the text just
    // as Ctrl++ does.
    pressShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_Equal));
    EXPECT_EQ(controller->fontSize(), 13);
}

// The keys the status menu and the bar's help texts name work from the bar once it is clicked.
TEST_F(AppDelegate, theStatusMenuKeysWorkFromTheBar) {
    launch();
    QWidget& bar = *delegate->panel();
    pressShortcut(bar, QKeySequence(Qt::CTRL | Qt::Key_L));
    ASSERT_NE(delegate->historyWindow(), nullptr);
    EXPECT_TRUE(delegate->historyWindow()->isVisible());
    // The key reports the same source as the tray row, not one of its own.
    EXPECT_EQ(telemetry->propsOf(TelemetryEventName::featureHistoryOpen).back().at("source"),
              TelemetryValue::string("menubar"));
    pressShortcut(bar, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    ASSERT_NE(delegate->settingsWindow(), nullptr);
    EXPECT_TRUE(delegate->settingsWindow()->isVisible());
    // Pressed in the settings window, yet it hides the bar: the menu's keys are bound in that
    // window too, not in the bar alone.
    pressShortcut(*delegate->settingsWindow(), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_FALSE(bar.isVisible());
}

TEST_F(AppDelegate, everyQuitRouteEndsTheLoopAndTheQuitPathRunsOnce) {
    launch();
    drawnAction("Quit Orvane")->trigger();
    controller->onQuitApp();
    pressShortcut(*delegate->panel(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The fixture counts the requests to end, so the test itself goes on; the menu row, the
    // controller's slot and Ctrl+Q add one each.
    EXPECT_EQ(terminations, 3);

    controller->setCurrentOriginal("last words");
    delegate->applicationWillTerminate();
    // The second call must add nothing: one flush, one clean-up of the recorder and, below, one
    // kept segment rather than two.
    delegate->applicationWillTerminate();
    EXPECT_EQ(telemetry->flushSyncCount(), 1);
    EXPECT_EQ(recorder->cleanupCount, 1);
    // The live line was kept in the transcript by the stop.
    ASSERT_EQ(controller->segments().size(), 1u);
    EXPECT_EQ(controller->segments()[0].original(), "last words");
}

TEST_F(AppDelegate, theApplicationsOwnWindowsOpenFramedAsTheShellWants) {
    launchWithWindows();
    // The cast gives null unless the delegate built the application's own panel class, which is
    // what launchWithWindows() is there for.
    auto* panel = dynamic_cast<bar::FloatingSubtitlePanel*>(delegate->panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    controller->setClickThrough(true);
    EXPECT_TRUE(ignoresMouseEvents(*panel));
    EXPECT_TRUE(panel->isVisible());
    controller->setClickThrough(false);
    EXPECT_FALSE(ignoresMouseEvents(*panel));

    controller->openSettings(SettingsTab::privacy);
    auto* window = qobject_cast<settings::SettingsWindow*>(delegate->settingsWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(610, 460));
    EXPECT_EQ(window->palette().color(QPalette::Window), windowBackgroundColor());
    EXPECT_EQ(controller->selectedSettingsTab(), SettingsTab::privacy);

    // Beside the bar, the offscreen screen (800 × 600) is too low for the whole window, which
    // would open shorter.
    panel->hide();
    controller->openHistory("hud_button");
    auto* history = qobject_cast<TranscriptHistoryWindow*>(delegate->historyWindow());
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    // 680 is more than the screen's height of 600, so this size also shows that the window was not
    // shortened to fit.
    EXPECT_EQ(history->size(), QSize(760, 680));
    EXPECT_EQ(history->minimumSize(), QSize(600, 440));
}

// Without a tray host nothing could bring a hidden bar back: it goes to the task bar instead.
TEST_F(AppDelegate, withoutATrayHideMinimisesTheBarToTheTaskBar) {
    struct Case {
        bool tray;
        bool toolWindow;
        bool visibleAfterHide;
        const char* hint;
    };
    for (const Case& c :
         {Case{true, true, false, "Hide floating bar (reopen from the tray icon's menu)"},
          Case{false, false, true,
               "Minimize floating bar (restore it from the task bar, or open Orvane again)"}}) {
        // Set before the launch, because the window type, the hint and the tray icon checked below
        // are already settled when it returns.
        trayAvailable = c.tray;
        launchWithWindows();
        auto* panel = dynamic_cast<bar::FloatingSubtitlePanel*>(delegate->panel());
        ASSERT_NE(panel, nullptr);
        // A Qt::Tool window usually gets no task bar entry, so without a tray the bar must be
        // another type or there would be nothing to restore it from.
        EXPECT_EQ(panel->windowType() == Qt::Tool, c.toolWindow) << c.tray;
        EXPECT_EQ(panel->barView().toolbar().hide().toolTip(), c.hint);
        EXPECT_EQ(delegate->statusTray()->icon().isVisible(), c.tray);

        panel->barView().toolbar().hide().click();
        // Qt still reports a minimised window as visible, so isVisible() is false only where the
        // bar was really hidden, and isMinimized() tells the two cases apart.
        EXPECT_EQ(panel->isVisible(), c.visibleAfterHide) << c.tray;
        EXPECT_EQ(panel->isMinimized(), !c.tray);
        // Starting a session brings the bar back either way.
        delegate->toggleSessionAction();
        EXPECT_TRUE(panel->isVisible());
        EXPECT_FALSE(panel->isMinimized());
        // Ends this case's delegate so that the next one launches afresh with its own tray
        // setting.
        delegate.reset();
    }
}

// Each change built a new menu, which a tray host drawing the exported menu never picks up, and
// a change while the menu was open waited for a "closed" that some hosts never send.
TEST_F(AppDelegate, theMenuChangesInPlaceEvenWhileOpen) {
    launch();
    QMenu* menu = delegate->statusTray()->menu();
    QAction* start = menu->actions()[2];
    // Plays the part of a host that opens the menu and never reports it closed: no aboutToHide
    // follows, and the change must still arrive.
    emit menu->aboutToShow();
    controller->setIsRunning(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate->statusTray()->menu(), menu);
    // The same QAction must carry the new title, because a host that holds on to the row would not
    // see a replacement.
    EXPECT_EQ(menu->actions()[2], start);
    EXPECT_EQ(drawnTitles()[2], "Stop Live Subtitles");
}

// The window manager's close and minimise left the row saying "Hide Floating Bar".
TEST_F(AppDelegate, theBarRowFollowsTheBarWhoeverHidOrShowedIt) {
    launch();
    QWidget& bar = *delegate->panel();
    bar.close();
    EXPECT_EQ(drawnTitles()[3], "Show Floating Bar");
    bar.show();
    EXPECT_EQ(drawnTitles()[3], "Hide Floating Bar");
    // isVisible() stays true for a minimised bar, so the row cannot go by that alone; it has to
    // offer "Show" here as well.
    bar.showMinimized();
    EXPECT_EQ(drawnTitles()[3], "Show Floating Bar");
    // Showing the bar must also undo the minimising, or it would stay in the task bar.
    drawnAction("Show Floating Bar")->trigger();
    EXPECT_TRUE(bar.isVisible());
    EXPECT_FALSE(bar.isMinimized());
    EXPECT_EQ(drawnTitles()[3], "Hide Floating Bar");
}

// Regression: while the model pack loaded, every start control decided on "is running", which is
// false during the load, so a second press meant to cancel started a second load, and the
// capture and recording began anyway once the loads ended; the windows read "Ready" and "Start".
TEST_F(AppDelegate, everyStartControlSaysAStartIsUnderWayAndCancelsIt) {
    const struct {
        const char* control;
        // Each press looks its control up through the delegate when it is called, since every pass
        // of the loop launches a new one and a stored pointer would outlive its window.
        std::function<void()> press;
    } controls[] = {
        {"bar button",
         [this] {
             auto& panel = dynamic_cast<bar::FloatingSubtitlePanel&>(*delegate->panel());
             panel.barView().toolbar().startStop().click();
         }},
        {"tray row", [this] { delegate->statusTray()->menu()->actions()[2]->trigger(); }},
        {"Ctrl+S",
         [this] { pressShortcut(*delegate->panel(), QKeySequence(Qt::CTRL | Qt::Key_S)); }},
        {"history button",
         [this] {
             auto& history = dynamic_cast<TranscriptHistoryWindow&>(*delegate->historyWindow());
             history.toolbar()->startStopButton()->click();
         }},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control);
        engines->packReady = true;
        // Held loads stay unfinished until finishPackLoads(), which keeps the start under way long
        // enough to look at the labels and press again.
        engines->holdPackLoads = true;
        taps.clear();
        launchWithWindows();
        // The history window must exist before the press: the last control is a button in it, and
        // its label is checked for every control.
        controller->openHistory("hud_button");
        auto& panel = dynamic_cast<bar::FloatingSubtitlePanel&>(*delegate->panel());
        const bar::SubtitleToolbar& toolbar = panel.barView().toolbar();
        auto& history = dynamic_cast<TranscriptHistoryWindow&>(*delegate->historyWindow());

        c.press();
        settle();
        // Exactly one in each pass, so the list must also be empty again after the loads of the
        // pass before were finished.
        ASSERT_EQ(engines->heldLoads.size(), 1u);
        EXPECT_EQ(toolbar.statusPill().text(), "Starting\u2026");
        EXPECT_EQ(toolbar.startStop().look().text, "Stop");
        EXPECT_EQ(drawnTitles()[2], "Cancel Starting Live Subtitles");
        EXPECT_EQ(shownText(history.toolbar()->startStopButton()->text()), "Stop");

        // The same control is pressed again while the load is still held, so this press has to
        // cancel rather than start.
        c.press();
        settle();
        EXPECT_EQ(engines->heldLoads.size(), 1u);  // no second load
        EXPECT_EQ(toolbar.statusPill().text(), "Ready");
        EXPECT_EQ(toolbar.startStop().look().text, "Start");
        EXPECT_EQ(drawnTitles()[2], "Start Live Subtitles");
        EXPECT_EQ(shownText(history.toolbar()->startStopButton()->text()), "Start");

        // The load now completes after the cancel. Its result has to be dropped: carrying on from
        // here would open the taps and set the session running.
        engines->finishPackLoads();
        settle();
        EXPECT_TRUE(taps.empty());  // no capture, no recording
        EXPECT_FALSE(controller->isRunning());
        // The toolbar and history references belong to this pass only; the next one launches again
        // and fetches its own.
        delegate.reset();
    }
}
