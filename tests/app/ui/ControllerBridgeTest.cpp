/*
 * Drives a session controller through its setters and records what a ControllerBridge emits in
 * response. `changed` fires during each assignment, while `settled` carries the set of properties
 * gathered since the last burst and waits for the event loop to turn. The tests therefore connect
 * their recorders first, assign next and call processEvents() last.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <set>
#include <vector>

#include "Orvane/ui/ControllerBridge.h"
#include "tests/session/support/ControllerFixture.h"

namespace orvane::testing {
namespace {

class ControllerBridgeTest : public ControllerFixture {};

TEST_F(ControllerBridgeTest, tellsEachAssignmentAtOnceAndEachBurstOnceOnTheNextTurn) {
    auto session = makeController();
    ui::ControllerBridge bridge(session);
    std::vector<SessionProperty> seen;
    QObject::connect(&bridge, &ui::ControllerBridge::changed,
                     [&](SessionProperty property) { seen.push_back(property); });
    std::vector<std::set<SessionProperty>> bursts;
    QObject::connect(&bridge, &ui::ControllerBridge::settled,
                     [&](const std::set<SessionProperty>& changed) { bursts.push_back(changed); });

    session->setIsRunning(true);
    // Assigning the same property twice gives two entries in `seen` but one in the burst, which is
    // a set.
    session->setCurrentOriginal("hello");
    session->setCurrentOriginal("hello again");
    EXPECT_EQ(seen, (std::vector{SessionProperty::isRunning, SessionProperty::currentOriginal,
                                 SessionProperty::currentOriginal}));
    EXPECT_TRUE(bursts.empty());  // never inside the assignment

    // Delivers the first burst before the font size changes. Without this turn all three
    // properties would land in a single set.
    QCoreApplication::processEvents();
    session->setFontSize(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(bursts, (std::vector<std::set<SessionProperty>>{
                          {SessionProperty::isRunning, SessionProperty::currentOriginal},
                          {SessionProperty::fontSize}}));
}

// A receiver that changes the controller while it redraws used to have that change dropped
// from the burst it was told next.
TEST_F(ControllerBridgeTest, aChangeMadeWhileABurstIsToldIsTheNextBurst) {
    auto session = makeController();
    ui::ControllerBridge bridge(session);
    std::vector<std::set<SessionProperty>> bursts;
    QObject::connect(&bridge, &ui::ControllerBridge::settled,
                     [&](const std::set<SessionProperty>& changed) {
                         bursts.push_back(changed);
                         // Only the first burst assigns, so the exchange ends after two:
                         // isRunning, then myMicPrompt.
                         if (bursts.size() == 1) {
                             session->setMyMicPrompt("Speak now");
                         }
                     });

    session->setIsRunning(true);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(bursts, (std::vector<std::set<SessionProperty>>{{SessionProperty::isRunning},
                                                              {SessionProperty::myMicPrompt}}));
}

TEST_F(ControllerBridgeTest, stopsTellingOnceDestroyed) {
    auto session = makeController();
    int seen = 0;
    int bursts = 0;
    {
        ui::ControllerBridge bridge(session);
        QObject::connect(&bridge, &ui::ControllerBridge::changed, [&] { ++seen; });
        QObject::connect(&bridge, &ui::ControllerBridge::settled, [&] { ++bursts; });
        // `changed` is emitted at once, so `seen` becomes 1, but the burst is still pending when
        // the scope ends and must go with the bridge.
        session->setMyMicEnabled(false);
    }
    // The session outlives the bridge, so this assignment has no bridge to report it and `seen`
    // stays at 1.
    session->setMyMicEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(bursts, 0);
}

}  // namespace
}  // namespace orvane::testing
