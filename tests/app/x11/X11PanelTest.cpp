// The floating bar on a real X server (ctest runs these under Xvfb as app_tests_x11; on Qt's
// offscreen platform they are skipped).
#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegion>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <memory>

#include "Orvane/bar/FloatingSubtitlePanel.h"
#include "Orvane/shell/PanelControls.h"
#include "Orvane/shell/ShellWindows.h"
#include "Orvane/shell/X11Connection.h"
#include "tests/app/ShellFixture.h"
#include "tests/app/WaitForEvents.h"

namespace orvane::testing {
namespace {

// Asks the X server itself about the panel's shape and size, through xcb requests beside Qt,
// because Qt's own idea of a window can run ahead of what the server has applied.
class X11Panel : public ShellFixture {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") {
            GTEST_SKIP() << "needs an X server (app_tests_x11)";
        }
        // Reached only on xcb: GTEST_SKIP returns from SetUp, and the test body then does not run.
        connection_ = shell::x11Connection();
    }

    // The part of `window` that takes pointer input, as the X server keeps it.
    QRegion inputRegion(const QWindow& window) const {
        const auto cookie = xcb_shape_get_rectangles(
            connection_, static_cast<xcb_window_t>(window.winId()), XCB_SHAPE_SK_INPUT);
        // The reply is allocated by xcb with malloc, hence std::free as its deleter.
        const shell::XcbReply<xcb_shape_get_rectangles_reply_t> reply(
            xcb_shape_get_rectangles_reply(connection_, cookie, nullptr), &std::free);
        QRegion region;
        // A null reply gives an empty region, the same result as for a window that takes no input.
        if (!reply) {
            return region;
        }
        const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(reply.get());
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i) {
            // The server may describe one area as several rectangles; their union can be compared
            // with a single expected one.
            region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
        }
        return region;
    }

    // Runs Qt's loop until the X server reports `size` for `window`.
    void waitForSize(const QWindow& window, QSize size) {
        // A resize takes effect asynchronously, so the geometry is asked for afresh on each
        // attempt. A null reply counts as not there yet.
        const bool reached = waitFor([&] {
            const auto cookie =
                xcb_get_geometry(connection_, static_cast<xcb_window_t>(window.winId()));
            const shell::XcbReply<xcb_get_geometry_reply_t> geometry(
                xcb_get_geometry_reply(connection_, cookie, nullptr), &std::free);
            return geometry && geometry->width == size.width() && geometry->height == size.height();
        });
        if (!reached) {
            ADD_FAILURE() << "the window never reached its new size";
        }
    }

    xcb_connection_t* connection_ = nullptr;
};

TEST_F(X11Panel, clickThroughOffLeavesTheWholeBarClickableAfterItGrows) {
    makeController();
    bar::FloatingSubtitlePanel panel(controller);
    panel.resize(700, 160);
    shell::showWithoutActivating(panel);
    waitForSize(*panel.windowHandle(), QSize(700, 160));

    shell::setIgnoresMouseEvents(panel, true);
    // Sends whatever is still buffered on the connection before the shape is queried.
    xcb_flush(connection_);
    EXPECT_TRUE(inputRegion(*panel.windowHandle()).isEmpty());

    shell::setIgnoresMouseEvents(panel, false);
    // The order matters: input is restored at 700 × 160 and only then does the window grow. An
    // input shape frozen at the old size would leave the added area dead to clicks, and the region
    // would not equal 1000 × 300.
    panel.resize(1000, 300);
    waitForSize(*panel.windowHandle(), QSize(1000, 300));
    EXPECT_EQ(inputRegion(*panel.windowHandle()), QRegion(0, 0, 1000, 300));
}

// Shown without focus (the meeting keeps it); once the user clicks the bar, the window shortcuts
// work from it.
TEST_F(X11Panel, aClickOnTheBarMakesItsShortcutsWork) {
    launchWithWindows();
    QWidget* panel = delegate->panel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // Gives a late activation time to arrive, so that the check below does not pass merely by
    // being early.
    QTest::qWait(100);
    EXPECT_FALSE(panel->isActiveWindow());

    // The click goes to the native window, not to a child widget, so Qt finds the target under the
    // point as it does for a real click.
    QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, QPoint(320, 110));
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    // A known start makes the shortcuts' steps exact: 16 to 17, then back to 16.
    controller->setFontSize(16);
    QTest::keyClick(panel, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(controller->fontSize(), 17);
    QTest::keyClick(panel, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(controller->fontSize(), 16);
    QTest::keyClick(panel, Qt::Key_Q, Qt::ControlModifier);
    // Quitting is counted by the fixture, so the test process lives on to check it.
    EXPECT_EQ(terminations, 1);
}

}  // namespace
}  // namespace orvane::testing
