#include <gtest/gtest.h>

#include "framework/gui/LResizable.h"

// Frames grow upwards: a drag of the bottom edge moves the origin, one of the top does not.
TEST(LResizableEdge, EdgeFollowsFromTheFramesBeforeAndAfterAStep) {
    const LResizableFrame before = {100, 100, 400, 300};
    struct Case {
        LResizableFrame after;
        int edge;
    } cases[] = {
        {{100, 100, 450, 300}, kEdgeRight},      {{100, 100, 400, 350}, kEdgeTop},
        {{50, 100, 450, 300}, kEdgeLeft},        {{100, 50, 400, 350}, kEdgeBottom},
        {{100, 50, 450, 350}, kEdgeBottomRight}, {{50, 50, 450, 350}, kEdgeBottomLeft},
        {{50, 100, 450, 350}, kEdgeTopLeft},     {{100, 100, 450, 350}, kEdgeTopRight},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LResizableEdgeFromFrames(before, c.after), c.edge)
            << c.after.x << "," << c.after.y << " " << c.after.width << "x" << c.after.height;
}
