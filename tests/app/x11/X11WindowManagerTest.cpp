// The floating bar under a real window manager (openbox) on a real X server, driven by the X
// server's own test input (XTEST), as a pointer or a touchpad would: ctest runs these under Xvfb
// as app_tests_x11; on Qt's offscreen platform they are skipped.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>

#include "Orvane/bar/FloatingSubtitlePanel.h"
#include "Orvane/shell/PanelControls.h"
#include "Orvane/shell/X11Connection.h"
#include "tests/app/WaitForEvents.h"
#include "tests/session/support/ControllerFixture.h"
#include "tests/support/Openbox.h"

namespace orvane::testing {
namespace {

using shell::XcbReply;

class X11WindowManager : public ControllerFixture {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") {
            GTEST_SKIP() << "needs an X server (app_tests_x11)";
        }
        connection_ = shell::x11Connection();
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        windowManager_ = std::make_unique<Openbox>();
        ASSERT_TRUE(windowManager_->running()) << "openbox never took over";
        QTest::qWait(200);  // Qt reads what the window manager supports
    }

    void TearDown() override {
        windowManager_.reset();
        ControllerFixture::TearDown();
    }

    // Where the X server has the window on the screen.
    QRect screenFrame(const QWindow& window) const {
        const auto id = static_cast<xcb_window_t>(window.winId());
        const auto placeCookie = xcb_translate_coordinates(connection_, id, root_, 0, 0);
        const auto sizeCookie = xcb_get_geometry(connection_, id);
        const XcbReply<xcb_translate_coordinates_reply_t> place(
            xcb_translate_coordinates_reply(connection_, placeCookie, nullptr), &std::free);
        const XcbReply<xcb_get_geometry_reply_t> size(
            xcb_get_geometry_reply(connection_, sizeCookie, nullptr), &std::free);
        if (!place || !size) {
            return {};
        }
        return QRect(place->dst_x, place->dst_y, size->width, size->height);
    }
    QPoint screenPosition(const QWindow& window) const { return screenFrame(window).topLeft(); }

    void movePointer(QPoint to) const {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                            static_cast<int16_t>(to.x()), static_cast<int16_t>(to.y()), 0);
        xcb_flush(connection_);
    }
    void button(bool down) const {
        xcb_test_fake_input(connection_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1,
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_);
    }

    // Shows a bar on the fixture's controller and returns where it is once mapped.
    QPoint showBar(bar::FloatingSubtitlePanel& panel) {
        shell::showWithoutActivating(panel);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
        QTest::qWait(200);
        return screenPosition(*panel.windowHandle());
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    std::unique_ptr<Openbox> windowManager_;
};

// Regression: a tap (a press and a release with no time between, as touchpads send a
// tap-to-click) on the bar's body started a window manager move at the press; the move began
// after the release, so the bar followed the pointer until the next click. A tap on an edge
// did the same with a resize.
TEST_F(X11WindowManager, aTapOnTheBarLeavesItWhereItIs) {
    makeController();
    bar::FloatingSubtitlePanel panel(controller);
    const QRect before = QRect(showBar(panel), panel.size());
    for (const QPoint at : {QPoint(320, 110), QPoint(before.width() - 2, 110)}) {
        const QPoint tapped = before.topLeft() + at;
        movePointer(tapped);
        QTest::qWait(50);
        button(true);
        button(false);
        QTest::qWait(300);
        movePointer(tapped + QPoint(150, -200));
        QTest::qWait(300);

        EXPECT_EQ(screenFrame(*panel.windowHandle()), before) << at.x();
    }
}

// A press, a move with the button held, and a release: the window manager moves the bar with
// the pointer from where the drag began, and lets it go at the release.
TEST_F(X11WindowManager, aDragOnTheBarMovesItWithThePointer) {
    makeController();
    bar::FloatingSubtitlePanel panel(controller);
    const QPoint before = showBar(panel);
    const QPoint onBody = before + QPoint(320, 110);

    movePointer(onBody);
    QTest::qWait(50);
    button(true);
    QTest::qWait(50);
    movePointer(onBody + QPoint(3, 0));  // within the drag distance: no move yet
    QTest::qWait(100);
    EXPECT_EQ(screenPosition(*panel.windowHandle()), before);
    movePointer(onBody + QPoint(30, 0));  // past it: the window manager takes over
    QTest::qWait(300);
    movePointer(onBody + QPoint(130, -100));
    QTest::qWait(300);
    button(false);
    QTest::qWait(200);
    const QPoint dragged = screenPosition(*panel.windowHandle());
    // The move starts at the pointer position of the drag's start, so it may lag a few pixels.
    EXPECT_NEAR(dragged.x() - before.x(), 130, 30);
    EXPECT_NEAR(dragged.y() - before.y(), -100, 5);

    // Released: moving the pointer on leaves the bar where it was dropped.
    movePointer(onBody + QPoint(-100, -300));
    QTest::qWait(300);
    EXPECT_EQ(screenPosition(*panel.windowHandle()), dragged);
}

}  // namespace
}  // namespace orvane::testing
