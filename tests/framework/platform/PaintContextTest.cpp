#include <cairo.h>

#include <cstring>
#include <vector>

#include "CanvasFixture.h"
#include "framework/platform/LGuiCocoaImage.h"
#include "framework/platform/LGuiDraw.h"
#include "framework/platform/LGuiImage.h"
#include "framework/platform/LGuiPath.h"
#include "framework/platform/LPixelImage.h"

TEST_F(BitmapCanvasTest, ColoursUseTheHighByteOfEachChannel) {
    MakeCanvas(20, 20);
    LGuiColorAlpha colour{LRGBColor{0x80FF, 0x00FF, 0xFF00}, 255};
    ctx().FillRect(LGuiSolidBrush(colour), 2, 2, 10, 10);
    EXPECT_RGB_NEAR(At(5, 5), 128, 0, 255, 0);
    EXPECT_TRUE(IsWhite(15, 15));
    ctx().FillRectAlpha(LRGBColor::FromBytes(0, 0, 0), 128, 12, 12, 8, 8);
    EXPECT_RGB_NEAR(At(15, 15), 127, 127, 127, 2);
}

TEST_F(BitmapCanvasTest, LinesFallOnPixelCentresUnlessAskedNot) {
    MakeCanvas(30, 30);
    ctx().DrawLine(0, 10, 20, 10);
    for (int x = 2; x < 19; x++) {
        EXPECT_RGB_NEAR(At(x, 10), 0, 0, 0, 0);
        EXPECT_TRUE(IsWhite(x, 9)) << x;
        EXPECT_TRUE(IsWhite(x, 11)) << x;
    }
    // On integer coordinates a one-unit line straddles two rows: antialiased, both
    // are half covered.
    ctx().SetAntialias(true);
    ctx().noPixelOffset = true;
    ctx().DrawLine(0, 20, 20, 20);
    EXPECT_RGB_NEAR(At(10, 19), 128, 128, 128, 3);
    EXPECT_RGB_NEAR(At(10, 20), 128, 128, 128, 3);
}

TEST_F(BitmapCanvasTest, TwoStopGradientAtAQuarter) {
    MakeCanvas(101, 10);
    LGuiColorAlpha red = LGuiColorAlpha::FromBytes(255, 0, 0), blue = LGuiColorAlpha::FromBytes(0, 0, 255);
    LGuiLinearGradientBrush brush(0, 0, 100, 0);
    brush.AddStop(red, 0);
    brush.AddStop(blue, 1);
    ctx().FillRect(brush, 0, 0, 101, 10);
    // Pixel 25 covers 25..26, its centre at t = 0.255.
    EXPECT_RGB_NEAR(At(25, 5), 190, 0, 65, 3);
    EXPECT_RGB_NEAR(At(0, 5), 254, 0, 1, 3);
}

TEST_F(BitmapCanvasTest, CornerGradientIsOpaqueAtItsCorner) {
    MakeCanvas(40, 40);
    ctx().FillCornerGradient(LRGBColor::FromBytes(0, 0, 0), kCornerBottomRight, 0, 0, 40);
    EXPECT_LT(At(39, 39).r, 10);
    EXPECT_TRUE(IsWhite(0, 0));
    EXPECT_TRUE(IsWhite(1, 1));
}

TEST_F(BitmapCanvasTest, RoundedRectLeavesItsRoundedCornersEmpty) {
    MakeCanvas(60, 60);
    LGuiFillRoundedRect(&ctx(), LRGBColor::FromBytes(0, 0, 0), true, false, true, true, 10, 10, 40, 40, 10);
    EXPECT_TRUE(IsWhite(11, 11));                     // rounded top-left
    EXPECT_RGB_NEAR(At(49, 10), 0, 0, 0, 0);          // square top-right
    EXPECT_TRUE(IsWhite(48, 48));                     // rounded bottom-right
    EXPECT_RGB_NEAR(At(30, 30), 0, 0, 0, 0);
    EXPECT_RGB_NEAR(At(30, 10), 0, 0, 0, 0);          // top edge between the corners
    EXPECT_RGB_NEAR(At(10, 30), 0, 0, 0, 0);
    EXPECT_TRUE(IsWhite(30, 51));
}

TEST_F(BitmapCanvasTest, ArrowHasItsHeadAtTheEnd) {
    MakeCanvas(100, 40);
    LGuiFillArrow(&ctx(), LRGBColor::FromBytes(0, 0, 0), false, true, 10, 20, 90, 20, 2, 5);
    EXPECT_RGB_NEAR(At(50, 20), 0, 0, 0, 0);   // shaft
    EXPECT_TRUE(IsWhite(50, 24));                 // shaft is 4 wide
    EXPECT_RGB_NEAR(At(81, 28), 0, 0, 0, 0);   // head is 10 either side
    EXPECT_TRUE(IsWhite(92, 20));                 // tip at x = 90
    EXPECT_TRUE(IsWhite(8, 20));                  // flat start

    LGuiPath path;
    LGuiDrawArrow(&path, true, true, 0, 0, 0, 50, 1, 5);  // downwards: rotated by 90 degrees
    const LGuiPathElement* move = path.First();
    EXPECT_NEAR(move->points[0].x, -1, 1e-5);
    EXPECT_NEAR(move->points[0].y, 5, 1e-5);
}

TEST_F(BitmapCanvasTest, ImagesStandUpright) {
    MakeCanvas(40, 40);
    // 4 x 4 image: top half red, bottom half blue.
    LPixelImage image;
    ASSERT_TRUE(image.CreateSized(4, 4, kPixelBGRA32));
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) image.SetPixel(x, y, y < 2 ? 0xFFFF0000u : 0xFF0000FFu);
    ctx().DrawImageFlipped(image, 0, 0, 20, 40, 1.0f);
    EXPECT_RGB_NEAR(At(10, 5), 255, 0, 0, 0);
    EXPECT_RGB_NEAR(At(10, 35), 0, 0, 255, 0);
    // A source part at 1:1: the bottom-right 2 x 2 (blue) at (0, 0).
    ctx().DrawImagePart(image, 0, 0, 2, 2, 2, 2);
    EXPECT_RGB_NEAR(At(1, 1), 0, 0, 255, 0);
    EXPECT_RGB_NEAR(At(3, 1), 255, 0, 0, 0);
    // Half transparent over white.
    ctx().DrawImageFlipped(image, 20, 0, 20, 20, 0.5f);
    EXPECT_RGB_NEAR(At(30, 5), 255, 128, 128, 2);
    // An empty image draws nothing.
    ctx().DrawImageFlipped(LPixelImage{}, 0, 0, 40, 40, 1.0f);
    EXPECT_RGB_NEAR(At(10, 35), 0, 0, 255, 0);
    EXPECT_TRUE(IsWhite(30, 35));
}

TEST_F(BitmapCanvasTest, ClipAndStateArePairedAndBalanced) {
    MakeCanvas(40, 40);
    EXPECT_FALSE(ctx().RestoreGState());  // nothing saved: no effect, context still usable
    ASSERT_TRUE(ctx().SaveGState());
    ctx().ClipRect(10, 10, 10, 10);
    ctx().SetStrokeColor(LGuiColorAlpha::FromBytes(255, 0, 0));
    ctx().FillRect(LGuiSolidBrush(LGuiColorAlpha::FromBytes(0, 0, 0)), 0, 0, 40, 40);
    EXPECT_RGB_NEAR(At(15, 15), 0, 0, 0, 0);
    EXPECT_TRUE(IsWhite(5, 5));
    EXPECT_TRUE(ctx().RestoreGState());
    EXPECT_EQ(ctx().GetGStateDepth(), 0);
    // Clip and stroke colour are back: a black line outside the old clip.
    ctx().DrawLine(0, 30, 39, 30);
    EXPECT_RGB_NEAR(At(30, 30), 0, 0, 0, 0);
    EXPECT_FALSE(ctx().RestoreGState());
}

TEST_F(BitmapCanvasTest, TransformStackRestoresRelativeToTheBase) {
    MakeCanvas(40, 40);
    ctx().Translate(10, 10);
    ASSERT_TRUE(ctx().PushTransform());
    ctx().Scale(2, 2);
    ctx().Translate(5, 0);
    EXPECT_TRUE(ctx().PopTransform());
    float a, d, tx, ty;
    ctx().GetTransform(&a, nullptr, nullptr, &d, &tx, &ty);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(tx, 10);
    EXPECT_EQ(ty, 10);
    EXPECT_FALSE(ctx().PopTransform());  // empty stack
    EXPECT_EQ(ctx().GetTransformDepth(), 0);
}

TEST_F(BitmapCanvasTest, ScaleLogicalSizeKeepsTheAspectInMode2) {
    MakeCanvas(200, 300);
    float px = 0, py = 0;
    canvas.ScaleLogicalSize(&ctx(), 595, 842, &px, &py, 2);
    float a, d;
    ctx().GetTransform(&a, nullptr, nullptr, &d, nullptr, nullptr);
    EXPECT_FLOAT_EQ(a, 200.0f / 842.0f);
    EXPECT_FLOAT_EQ(d, 200.0f / 842.0f);
    float sx, sy;
    ctx().GetDeviceScale(&sx, &sy);
    EXPECT_FLOAT_EQ(sx, 842.0f / 200.0f);
}

TEST_F(BitmapCanvasTest, FilledEllipseAndPathRules) {
    MakeCanvas(60, 60);
    LGuiSolidBrush black(LGuiColorAlpha::FromBytes(0, 0, 0));
    ctx().FillEllipse(black, 0, 0, 60, 30);
    EXPECT_RGB_NEAR(At(30, 15), 0, 0, 0, 0);
    EXPECT_TRUE(IsWhite(2, 2));
    // Even-odd leaves the inner square of two nested squares empty.
    LGuiPath path;
    LGuiPoint outer[] = {{0, 32}, {28, 32}, {28, 59}, {0, 59}};
    LGuiPoint inner[] = {{8, 40}, {20, 40}, {20, 52}, {8, 52}};
    path.AddPolyline(outer, 4);
    path.Close();
    path.AddMove(inner[0].x, inner[0].y);
    path.AddPolyline(inner, 4);
    path.Close();
    ctx().FillPath(black, path);
    EXPECT_TRUE(IsWhite(14, 46));
    EXPECT_RGB_NEAR(At(3, 46), 0, 0, 0, 0);
    path.nonZeroWinding = true;
    ctx().FillPath(black, path);
    EXPECT_RGB_NEAR(At(14, 46), 0, 0, 0, 0);
}

TEST_F(BitmapCanvasTest, PathTextIsFilledAsOutlines) {
    MakeCanvas(120, 40);
    LGuiPath path;
    path.AddText(5, 5, "日本", "", 24, 0, 0);
    ctx().FillPath(LGuiSolidBrush(LGuiColorAlpha::FromBytes(0, 0, 0)), path);
    int first = FirstDarkColumn(0, 40), last = LastDarkColumn(0, 40);
    EXPECT_GE(first, 5);
    EXPECT_GT(last, 40);   // two ideographs of 24 units
    EXPECT_LT(last, 60);
}

TEST_F(BitmapCanvasTest, FinishedBitmapGoesToItsHolder) {
    LGuiImage holder;
    {
        LBitmapPageCanvas bitmap(&holder);
        ASSERT_TRUE(bitmap.CreateBitmap(8, 6));
        bitmap.paintContext.FillRect(LGuiSolidBrush(LGuiColorAlpha::FromBytes(0, 255, 0)), 0, 0, 8, 6);
    }
    int w = 0, h = 0;
    ASSERT_TRUE(holder.GetSize(w, h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
    // The holder's image draws like any other, at its natural size.
    MakeCanvas(20, 20);
    ctx().DrawCocoaImage(holder, 2, 2);
    EXPECT_RGB_NEAR(At(5, 5), 0, 255, 0, 0);
    EXPECT_TRUE(IsWhite(11, 5));
    ctx().DrawGuiImage(holder, 10, 10, 10, 10, 1.0f);
    EXPECT_RGB_NEAR(At(19, 19), 0, 255, 0, 0);
}

TEST_F(BitmapCanvasTest, TwoColourGradientHasHardEdgesAndStopsAtItsEnds) {
    MakeCanvas(20, 40);
    const LGuiColorAlpha top = LGuiColorAlpha::FromBytes(255, 245, 131), bottom = LGuiColorAlpha::FromBytes(250, 235, 62);
    // A rectangle on half pixels: antialiasing off, so the edge rows are either fully
    // painted or untouched, never blended with the white ground.
    ctx().FillGradient(top, bottom, true, 2.5f, 5.5f, 10, 20);
    EXPECT_TRUE(IsWhite(1, 15));
    EXPECT_TRUE(IsWhite(13, 15));
    EXPECT_TRUE(IsWhite(5, 3));
    EXPECT_TRUE(IsWhite(5, 27));  // nothing past the end
    for (int y : {6, 24}) EXPECT_GE(At(5, y).b, 60) << y;  // edge rows fully painted, never half white
    EXPECT_RGB_NEAR(At(5, 6), 255, 245, 128, 3);
    EXPECT_RGB_NEAR(At(5, 24), 250, 235, 66, 3);
}

// A diagram icon lands on whole pixels at the alpha asked for, whatever alpha the
// context was left at, and the context keeps that alpha for what is drawn next.
TEST_F(BitmapCanvasTest, ImageAtAlphaLandsOnWholePixelsAndLeavesTheContextAlpha) {
    MakeCanvas(40, 20);
    cairo_surface_t* red = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(red);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    LGuiCocoaImage image;
    image.SetFromCGImage(red, nullptr);
    cairo_surface_destroy(red);

    ctx().alpha = 0.25f;
    LGuiDrawImageAlpha(&ctx(), image, 2.9f, 2.9f, 8.9f, 8.9f, 1.0f);
    EXPECT_FLOAT_EQ(ctx().alpha, 0.25f);
    EXPECT_RGB_NEAR(At(2, 2), 255, 0, 0, 0);   // from (2, 2), not 2.9: no half-covered edge
    EXPECT_RGB_NEAR(At(9, 9), 255, 0, 0, 0);
    EXPECT_TRUE(IsWhite(10, 10));              // 8 wide, not 8.9
    LGuiDrawImageAlpha(&ctx(), image, 20, 2, 8, 8, 0.5f);
    EXPECT_RGB_NEAR(At(24, 6), 255, 128, 128, 2);
}
