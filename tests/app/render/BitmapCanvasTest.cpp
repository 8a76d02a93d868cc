#include <gtest/gtest.h>

#include <cstdint>

#include "app/render/HeaderBlocks.h"
#include "app/render/PageDrawing.h"
#include "app/render/PaintLayoutCanvas.h"
#include "app/render/TemplateRecord.h"
#include "framework/platform/LBitmapPageCanvas.h"

namespace {

// The same layout routines on a real bitmap: the bars land on the pixels the recorded
// geometry names, with nothing spilling into the neighbouring pixels.
class BitmapPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bitmap.CreateBitmap(240, 240));
        bitmap.GetPaintContext()->FillRectAlpha(LRGBColor::FromBytes(255, 255, 255), 255, 0, 0, 240, 240);
        templ.colors = new LRGBColor[1]{LRGBColor{0xFF00, 0, 0}};
        templ.colorCount = 1;
    }
    // 'r' red, 'k' black, 'w' white, '?' anything else.
    char At(int x, int y) {
        const uint8_t* p = bitmap.GetPixels() + y * bitmap.GetStride() + x * 4;  // B G R A
        if (p[2] == 255 && p[1] == 0 && p[0] == 0) return 'r';
        if (p[2] == 0 && p[1] == 0 && p[0] == 0) return 'k';
        if (p[2] == 255 && p[1] == 255 && p[0] == 255) return 'w';
        return '?';
    }
    LBitmapPageCanvas bitmap;
    TemplateRecord templ;
};

TEST_F(BitmapPage, FramedHeaderBox) {
    PaintLayoutCanvas canvas(&bitmap, 72);
    // Style 3: bars 2 units thick in colour 1 around (20, 20, 100, 50).
    PdfLayoutDrawStyledBox(&canvas, 20, 20, 100, 50, 0, 3, &templ);
    struct Case {
        int x, y;
        char colour;
    } cases[] = {
        {20, 20, 'r'}, {21, 40, 'r'}, {22, 40, 'w'}, {19, 40, 'w'},    // left bar
        {118, 40, 'r'}, {119, 40, 'r'}, {117, 40, 'w'}, {120, 40, 'w'}, // right bar
        {60, 21, 'r'}, {60, 22, 'w'}, {60, 19, 'w'},                    // top bar
        {60, 68, 'r'}, {60, 69, 'r'}, {60, 70, 'w'}, {60, 67, 'w'},     // bottom bar
        {60, 45, 'w'},
    };
    for (const Case& c : cases) EXPECT_EQ(At(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(BitmapPage, DoublePageBorder) {
    templ.SetInt("BorderStyle", 7);
    PaintLayoutCanvas canvas(&bitmap, 72);
    // Outer bars of colour 1, inner bars of colour 2 (missing: black), 2 units each
    // with a gap of 6: the box starts 24 units outside (40, 40, 150, 150).
    PdfLayoutDrawBorder(&canvas, 40, 40, 150, 150, &templ);
    struct Case {
        int x, y;
        char colour;
    } cases[] = {
        {15, 100, 'w'}, {16, 100, 'r'}, {17, 100, 'r'}, {18, 100, 'w'}, {23, 100, 'w'},
        {24, 100, 'k'}, {25, 100, 'k'}, {26, 100, 'w'}, {100, 16, 'r'}, {100, 24, 'k'},
        {212, 100, 'r'}, {213, 100, 'r'}, {214, 100, 'w'}, {205, 100, 'k'}, {204, 100, 'k'}, {203, 100, 'w'},
        {100, 213, 'r'}, {100, 214, 'w'}, {100, 100, 'w'},
    };
    for (const Case& c : cases) EXPECT_EQ(At(c.x, c.y), c.colour) << c.x << "," << c.y;
}

}  // namespace
