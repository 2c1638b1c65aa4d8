#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include "Orvane/shell/StatusMenuModel.h"
#include "Orvane/shell/StatusTray.h"

namespace orvane::shell {
namespace {

// A click flips a switch's mark by itself, and with the menu changed in place only when its rows
// change, a click whose change did not happen left the mark wrong for good.
TEST(StatusTray, aSwitchShowsItsRowAfterAClickThatChangedNothing) {
    std::vector<StatusMenuAction> chosen;
    StatusTray tray([&](StatusMenuAction action) { chosen.push_back(action); }, false);
    tray.setRows(statusMenuRows(StatusMenuState{}));
    QAction* mic = tray.menu()->actions()[7];
    mic->trigger();
    EXPECT_EQ(chosen, std::vector{StatusMenuAction::toggleMic});
    QCoreApplication::processEvents();
    EXPECT_FALSE(mic->isChecked());

    StatusMenuState on;
    on.myMicEnabled = true;
    tray.setRows(statusMenuRows(on));
    EXPECT_TRUE(mic->isChecked());
    EXPECT_EQ(tray.menu()->actions()[7], mic);
}

}  // namespace
}  // namespace orvane::shell
