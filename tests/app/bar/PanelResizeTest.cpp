/*
 * Checks resizing the panel by hand. A pointer position gives a set of edges, the edges choose the
 * cursor, and edges plus a drag distance give a new frame within the size limits.
 */
#include <gtest/gtest.h>

#include "Orvane/bar/PanelResize.h"

namespace orvane::bar {
namespace {

TEST(PanelResize, edgesAreTheOuterFivePixels) {
    const QSize size(840, 186);
    EXPECT_EQ(edgesAt(QPoint(0, 0), size), Qt::LeftEdge | Qt::TopEdge);
    EXPECT_EQ(edgesAt(QPoint(4, 100), size), Qt::LeftEdge);
    EXPECT_EQ(edgesAt(QPoint(5, 100), size), Qt::Edges());
    // In a width of 840 the right band starts at 835, and in a height of 186 the bottom band
    // starts at 181.
    EXPECT_EQ(edgesAt(QPoint(835, 181), size), Qt::RightEdge | Qt::BottomEdge);
    EXPECT_EQ(edgesAt(QPoint(400, 185), size), Qt::BottomEdge);
    EXPECT_EQ(edgesAt(QPoint(840, 100), size), Qt::Edges());  // outside
    EXPECT_EQ(cursorFor(Qt::LeftEdge | Qt::TopEdge), Qt::SizeFDiagCursor);
    EXPECT_EQ(cursorFor(Qt::RightEdge | Qt::TopEdge), Qt::SizeBDiagCursor);
}

TEST(PanelResize, manualResizeKeepsTheOppositeEdgesAndTheLimits) {
    const QRect start(300, 666, 840, 186);
    const QSize minimum(640, 152);
    const QSize maximum(1400, 460);
    struct Case {
        Qt::Edges edges;
        QPoint delta;
        QRect expected;
    };
    // An edge that is not dragged ignores its part of the delta. The top edge pulled up by 1000
    // stops at height 460 with the bottom fixed, so y is 666 + 186 - 460 = 392.
    const Case cases[] = {
        {Qt::RightEdge, QPoint(100, 50), QRect(300, 666, 940, 186)},
        {Qt::LeftEdge, QPoint(-100, 0), QRect(200, 666, 940, 186)},
        // Too small: the left edge stops where the width reaches 640.
        {Qt::LeftEdge, QPoint(500, 0), QRect(500, 666, 640, 186)},
        {Qt::TopEdge | Qt::RightEdge, QPoint(1000, -1000), QRect(300, 392, 1400, 460)},
        {Qt::BottomEdge, QPoint(0, -100), QRect(300, 666, 840, 152)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resizedFrame(start, c.edges, c.delta, minimum, maximum), c.expected);
    }
}

}  // namespace
}  // namespace orvane::bar
