/*
 * Checks where a window ends up when the bar's rectangle would cover part of it. One table of
 * rectangles goes through placeClearOfBar, and the row's name goes into the trace, so a failure
 * says which row it was.
 */
#include <gtest/gtest.h>

#include "Orvane/shell/WindowPlacement.h"

namespace orvane::shell {
namespace {

// The bar stays above every window; a window it covered hid its bottom (History's Clear Session
// and newest lines). Frames include the title bar; Qt's coordinates, y downwards.
TEST(WindowPlacement, windowsMoveOrShrinkOutFromUnderTheBar) {
    struct Case {
        const char* name;
        QRect window, bar, available;
        int minimumHeight;
        QRect expected;
    };
    // Rectangles are x, y, width, height, and the rows that move or shrink clear of the bar leave
    // 12 pixels to it. The centred History goes to 766 - 12 - 712 = 42. Where the bar's top is at
    // 366 only 354 pixels are free, less than the minimum of 472, so the window keeps 472 and
    // still overlaps the bar.
    const Case cases[] = {
        {"clear of the bar: stays",
         {420, 100, 760, 400},
         {380, 766, 840, 186},
         {0, 0, 1600, 1000},
         472,
         {420, 100, 760, 400}},
        {"centred History over the bar: moves up",
         {420, 144, 760, 712},
         {380, 766, 840, 186},
         {0, 0, 1600, 1000},
         472,
         {420, 42, 760, 712}},
        {"too tall above the bar: shrinks to the room there",
         {340, 94, 760, 712},
         {300, 666, 840, 186},
         {0, 0, 1440, 900},
         472,
         {340, 0, 760, 654}},
        {"no room even for its minimum: top of the screen, at its minimum",
         {20, 0, 760, 712},
         {40, 366, 720, 186},
         {0, 0, 800, 600},
         472,
         {20, 0, 760, 472}},
        {"bar at the top: moves below it",
         {420, 150, 760, 712},
         {380, 0, 840, 186},
         {0, 0, 1600, 1000},
         472,
         {420, 198, 760, 712}},
        {"fixed-size Settings on a panel-less top edge",
         {495, 254, 610, 492},
         {380, 566, 840, 186},
         {0, 24, 1600, 776},
         492,
         {495, 62, 610, 492}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = placeClearOfBar(c.window, c.bar, c.available, c.minimumHeight);
        EXPECT_EQ(placed, c.expected);
    }
}

}  // namespace
}  // namespace orvane::shell
