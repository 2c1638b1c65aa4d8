#include <gtest/gtest.h>

#include <QCoreApplication>
#include <vector>

#include "Orvane/ui/ControllerBridge.h"
#include "tests/session/support/ControllerFixture.h"

namespace orvane::testing {
namespace {

class ControllerBridgeTest : public ControllerFixture {};

TEST_F(ControllerBridgeTest, relaysEachAssignmentByNameAndCoalescesTheRedraw) {
    auto session = makeController();
    ui::ControllerBridge bridge(session);
    std::vector<SessionProperty> seen;
    QObject::connect(&bridge, &ui::ControllerBridge::changed,
                     [&](SessionProperty property) { seen.push_back(property); });
    int running = 0;
    int original = 0;
    std::vector<std::set<SessionProperty>> refreshes;
    QObject::connect(&bridge, &ui::ControllerBridge::isRunningChanged, [&] { ++running; });
    QObject::connect(&bridge, &ui::ControllerBridge::currentOriginalChanged, [&] { ++original; });
    QObject::connect(&bridge, &ui::ControllerBridge::refreshNeeded,
                     [&] { refreshes.push_back(bridge.pendingChanges()); });

    session->setIsRunning(true);
    session->setCurrentOriginal("hello");
    session->setCurrentOriginal("hello again");
    EXPECT_EQ(seen, (std::vector{SessionProperty::isRunning, SessionProperty::currentOriginal,
                                 SessionProperty::currentOriginal}));
    EXPECT_EQ(running, 1);
    EXPECT_EQ(original, 2);
    EXPECT_TRUE(refreshes.empty());  // never inside the assignment

    QCoreApplication::processEvents();
    session->setFontSize(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, (std::vector<std::set<SessionProperty>>{
                             {SessionProperty::isRunning, SessionProperty::currentOriginal},
                             {SessionProperty::fontSize}}));
    EXPECT_TRUE(bridge.pendingChanges().empty());
}

TEST_F(ControllerBridgeTest, stopsRelayingOnceDestroyed) {
    auto session = makeController();
    int seen = 0;
    {
        ui::ControllerBridge bridge(session);
        QObject::connect(&bridge, &ui::ControllerBridge::changed, [&] { ++seen; });
        session->setMyMicEnabled(false);
    }
    session->setMyMicEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace orvane::testing
