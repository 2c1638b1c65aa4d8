// The shell's windows under a real window manager (openbox on Xvfb; ctest runs these as
// app_tests_wm): states a person reaches through the window manager, and the way back from
// each. On other platforms they are skipped.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Orvane/bar/FloatingSubtitleBarView.h"
#include "Orvane/bar/FloatingSubtitlePanel.h"
#include "Orvane/bar/HudButton.h"
#include "Orvane/bar/SubtitleToolbar.h"
#include "Orvane/session/SessionController.h"
#include "Orvane/shell/PanelControls.h"
#include "Orvane/shell/QtExportAlert.h"
#include "Orvane/shell/QtSaveDialog.h"
#include "Orvane/shell/ShellWindows.h"
#include "Orvane/shell/StatusTray.h"
#include "Orvane/shell/X11Connection.h"
#include "tests/app/OrvaneProcess.h"
#include "tests/app/ShellFixture.h"
#include "tests/app/WaitForEvents.h"
#include "tests/support/Openbox.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TemporaryFolder.h"

namespace orvane::testing {
namespace {

using shell::XcbReply;

class WmWindows : public ShellFixture {
  protected:
    static void SetUpTestSuite() {
        if (QGuiApplication::platformName() == "xcb") {
            windowManager_ = std::make_unique<Openbox>();
        }
    }
    static void TearDownTestSuite() { windowManager_.reset(); }

    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") {
            GTEST_SKIP() << "needs an X server with a window manager (app_tests_wm)";
        }
        ASSERT_TRUE(windowManager_ && windowManager_->running());
        connection_ = shell::x11Connection();
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }

    // The shell with its real windows, launched normally.
    void launchDesktop(bool tray) {
        trayAvailable = tray;
        launchWithWindows();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate->panel()));
    }

    xcb_atom_t atom(const char* name) const { return shell::x11Atom(connection_, name); }

    std::optional<std::uint32_t> cardinal(xcb_window_t window, const char* name,
                                          xcb_atom_t type = XCB_ATOM_CARDINAL) const {
        const auto cookie = xcb_get_property(connection_, 0, window, atom(name), type, 0, 1);
        const XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) < 4) {
            return std::nullopt;
        }
        return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    }

    void sendToRoot(xcb_window_t window, const char* type, std::uint32_t d0, std::uint32_t d1 = 0,
                    std::uint32_t d2 = 0) const {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom(type);
        message.data.data32[0] = d0;
        message.data.data32[1] = d1;
        message.data.data32[2] = d2;
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

    static xcb_window_t id(const QWidget& window) {
        return static_cast<xcb_window_t>(window.winId());
    }

    // What the window manager did to the window: 1 normal, 3 iconic (minimised).
    std::optional<std::uint32_t> wmState(const QWidget& window) const {
        return cardinal(id(window), "WM_STATE", atom("WM_STATE"));
    }
    // The minimise of a title bar's button, as ICCCM asks clients (XIconifyWindow) to do it.
    void iconify(const QWidget& window) const { sendToRoot(id(window), "WM_CHANGE_STATE", 3); }
    void moveToDesktop(const QWidget& window, std::uint32_t desktop) const {
        sendToRoot(id(window), "_NET_WM_DESKTOP", desktop, 2);
    }
    std::optional<std::uint32_t> desktopOf(const QWidget& window) const {
        return cardinal(id(window), "_NET_WM_DESKTOP");
    }
    std::optional<std::uint32_t> currentDesktop() const {
        return cardinal(root_, "_NET_CURRENT_DESKTOP");
    }
    // What the window manager sends when the user closes a window (Alt+F4, a task bar's Close).
    void closeFromWindowManager(const QWidget& window) const {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id(window);
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, id(window), XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    static inline std::unique_ptr<Openbox> windowManager_;
};

// Opening Settings or History used to show() the window again, which leaves a window that the
// user minimised from its title bar minimised, and one on another desktop where it was: every
// route that opens a window must bring it back from both.
TEST_F(WmWindows, openingAWindowBringsItBackFromMinimisedAndFromAnotherDesktop) {
    launchDesktop(false);
    auto& toolbar =
        dynamic_cast<bar::FloatingSubtitlePanel*>(delegate->panel())->barView().toolbar();
    struct Route {
        const char* name;
        std::function<void()> open;
        std::function<QWidget*()> window;
    };
    const auto settings = [this] { return delegate->settingsWindow(); };
    const auto history = [this] { return delegate->historyWindow(); };
    const Route routes[] = {
        {"the gear", [&] { toolbar.settings().click(); }, settings},
        {"the status menu's Settings",
         [this] { delegate->perform(shell::StatusMenuAction::openSettings); }, settings},
        {"the History button", [&] { toolbar.history().click(); }, history},
        {"the status menu's History",
         [this] { delegate->perform(shell::StatusMenuAction::openHistory); }, history},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        route.open();
        QWidget* window = route.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(waitFor([&] { return wmState(*window) == 1u; }));

        iconify(*window);
        ASSERT_TRUE(waitFor([&] { return wmState(*window) == 3u && window->isMinimized(); }));
        route.open();
        EXPECT_TRUE(waitFor([&] { return wmState(*window) == 1u && !window->isMinimized(); }));

        for (const bool closedThere : {false, true}) {
            moveToDesktop(*window, 1);
            ASSERT_TRUE(waitFor([&] { return desktopOf(*window) == 1u; }));
            if (closedThere) {
                window->close();
                ASSERT_TRUE(waitFor([&] { return !wmState(*window) || wmState(*window) == 0u; }));
            }
            route.open();
            EXPECT_TRUE(waitFor([&] {
                return wmState(*window) == 1u && desktopOf(*window) == currentDesktop();
            })) << (closedThere ? "closed there" : "open there");
        }
        window->close();
    }
}

// With no tray, closing the bar from the window manager left the program running with no window
// and no way back. Without a tray it now quits as the quit button does; with one, the bar hides
// and the status menu offers it again.
TEST_F(WmWindows, closingTheBarFromTheWindowManagerLeavesAWayBackOrQuits) {
    for (const bool tray : {false, true}) {
        SCOPED_TRACE(tray ? "tray" : "no tray");
        terminations = 0;
        launchDesktop(tray);
        QWidget* panel = delegate->panel();
        closeFromWindowManager(*panel);
        if (tray) {
            EXPECT_TRUE(waitFor([&] { return !panel->isVisible(); }));
            EXPECT_EQ(delegate->menuRows()[3].title, "Show Floating Bar");
            EXPECT_EQ(terminations, 0);
            delegate->toggleBarVisibility();
            EXPECT_TRUE(waitFor([&] { return wmState(*panel) == 1u; }));
        } else {
            EXPECT_TRUE(waitFor([&] { return terminations == 1; }));
        }
        delegate.reset();
    }
}

// The status menu said "Hide Floating Bar" while the window manager had the bar minimised, and
// its row then minimised nothing: it follows what the bar is, and brings it back.
TEST_F(WmWindows, aBarTheWindowManagerMinimisedIsOfferedBackByTheMenu) {
    launchDesktop(true);
    QWidget* panel = delegate->panel();
    iconify(*panel);
    ASSERT_TRUE(waitFor([&] { return wmState(*panel) == 3u; }));
    EXPECT_TRUE(waitFor([&] { return delegate->menuRows()[3].title == "Show Floating Bar"; }));
    delegate->perform(shell::StatusMenuAction::toggleBarVisibility);
    EXPECT_TRUE(waitFor([&] { return wmState(*panel) == 1u; }));
    EXPECT_TRUE(waitFor([&] { return delegate->menuRows()[3].title == "Hide Floating Bar"; }));
}

// The bar stays above every window: at its first place it covered the bottom of the centred
// History window (Clear Session, the newest lines) and of Settings, and where the user put it,
// the buttons of a centred save dialog or alert.
TEST_F(WmWindows, windowsAndDialogsOpenWhereTheBarDoesNotCoverThem) {
    launchDesktop(false);
    QWidget* panel = delegate->panel();
    // Where every centred window would meet it, with room above for each.
    panel->move(380, 520);
    ASSERT_TRUE(waitFor([&] { return panel->frameGeometry().topLeft() == QPoint(380, 520); }));
    // A modal dialog's frame once the window manager has mapped it; the dialog is then closed.
    const auto modalFrame = [&](const std::function<void()>& run) {
        QRect frame;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog && waitFor([&] { return wmState(*dialog) == 1u; })) {
                QTest::qWait(100);
                frame = dialog->frameGeometry();
            }
            if (auto* modal = qobject_cast<QDialog*>(dialog)) {
                modal->reject();
            }
        });
        run();
        return frame;
    };
    struct Opened {
        const char* name;
        QRect frame;
    };
    delegate->openSettings();
    delegate->openHistoryFromMenu();
    std::vector<Opened> opened;
    for (QWidget* window : {delegate->settingsWindow(), delegate->historyWindow()}) {
        ASSERT_TRUE(waitFor([&] { return wmState(*window) == 1u; }));
        QTest::qWait(100);
        opened.push_back({window == delegate->settingsWindow() ? "Settings" : "History",
                          window->frameGeometry()});
    }
    opened.push_back(
        {"save dialog", modalFrame([] {
             shell::QtSaveDialog().run({"Orvane-Transcript.md", "md", "Markdown", "text/markdown"});
         })});
    opened.push_back(
        {"export alert", modalFrame([] {
             shell::QtExportAlert().showExportFailed(Error{"test", 1, "The disk is full."});
         })});
    for (const Opened& window : opened) {
        SCOPED_TRACE(window.name);
        ASSERT_FALSE(window.frame.isEmpty());
        EXPECT_FALSE(window.frame.intersects(panel->frameGeometry()))
            << window.frame.y() << "+" << window.frame.height() << " vs bar at "
            << panel->frameGeometry().y();
    }
}

// With click-through on, a bar that the window manager gave the keyboard focus ignored its
// shortcuts (Qt's input-transparent window takes no key events on X11), and with no tray nothing
// else led back: the keys work now, and a later launch of the program turns click-through off
// and brings the bar back.
TEST_F(WmWindows, aClickThroughBarStillTakesItsKeysAndALaterLaunchMakesItUsable) {
    launchDesktop(false);
    QWidget* panel = delegate->panel();
    delegate->toggleClickThroughAction();
    ASSERT_TRUE(shell::ignoresMouseEvents(*panel));
    runShell("xdotool windowactivate --sync " + std::to_string(id(*panel)) + " 2>/dev/null");
    ASSERT_TRUE(waitFor([&] { return panel->isActiveWindow(); }));
    runShell("xdotool key ctrl+comma");
    EXPECT_TRUE(waitFor(
        [&] { return delegate->settingsWindow() && delegate->settingsWindow()->isVisible(); }));

    iconify(*panel);
    ASSERT_TRUE(waitFor([&] { return wmState(*panel) == 3u; }));
    delegate->showFromAnotherLaunch();
    EXPECT_TRUE(waitFor([&] { return wmState(*panel) == 1u; }));
    EXPECT_FALSE(controller->clickThrough());
    EXPECT_FALSE(shell::ignoresMouseEvents(*panel));
}

// Without a tray, a user who had minimised or lost the bar launched the program again and got a
// second copy. The second launch now brings the running copy's bar back and exits.
TEST_F(WmWindows, aSecondLaunchBringsBackTheMinimisedBarOfTheRunningCopy) {
    TemporaryFolder folder("orvane-wm-copies");
    const std::string dir = shellQuoted(folder.path());
    const std::string launch = orvaneEnvironment(dir) + "QT_QPA_PLATFORM=xcb timeout 30 " +
                               orvaneExecutable() + " 2>/dev/null";
    const std::string state = "xprop -id $id WM_STATE | grep -o 'Normal\\|Iconic'";
    auto run = runShell(launch + " & pid=$!; " +
                        "id=$(timeout 6 xdotool search --sync --onlyvisible --pid $pid --name "
                        "'^Orvane$' | head -1); timeout 5 xdotool windowminimize --sync $id; " +
                        state + "; " + launch + "; echo second=$?; " + "for i in $(seq 60); do " +
                        state + " | grep -q Normal && break; sleep 0.05; done; " + state +
                        "; kill -TERM $pid; wait $pid; echo first=$?");
    EXPECT_EQ(run.output, "Iconic\nsecond=0\nNormal\nfirst=0\n");
}

}  // namespace
}  // namespace orvane::testing
