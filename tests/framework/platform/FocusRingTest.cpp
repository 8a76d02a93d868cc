/*
 * Paints the focus ring around one rectangle, given from each of its four corners, and checks
 * pixels on, inside and outside the frame.
 */
#include <utility>

#include "CanvasFixture.h"
#include "framework/platform/LPaintFocusRing.h"

TEST_F(BitmapCanvasTest, TheFocusRingFramesThePixelsOfTheRectangleWhicheverWayItIsGiven) {
    const LRGBColor focus = LGuiKeyboardFocusColor();
    const int r = focus.red >> 8, g = focus.green >> 8, b = focus.blue >> 8;
    // x 12 with width -10 spans pixels 2 to 11, like x 2 with width 10.
    struct Case {
        int x, y, w, h;
    } cases[] = {{2, 3, 10, 6}, {12, 3, -10, 6}, {2, 9, 10, -6}, {12, 9, -10, -6}};
    for (const Case& c : cases) {
        MakeCanvas(16, 12);
        LPaintFocusRing(&ctx(), c.x, c.y, c.w, c.h);
        for (auto [x, y] : {std::pair{2, 3}, {11, 3}, {2, 8}, {11, 8}, {6, 3}, {2, 5}})
            EXPECT_RGB_NEAR(At(x, y), r, g, b, 0);
        for (auto [x, y] : {std::pair{12, 3}, {1, 3}, {6, 9}, {6, 2}, {6, 5}}) EXPECT_TRUE(IsWhite(x, y));
    }
}
