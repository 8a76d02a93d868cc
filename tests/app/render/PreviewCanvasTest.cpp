#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "InvoiceFixture.h"
#include "app/render/LInvoicePageSource.h"
#include "framework/platform/LPreviewPageCanvas.h"

namespace {

struct Ink {
    int count = 0, left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Ink InkOf(cairo_surface_t* page) {
    const unsigned char* data = cairo_image_surface_get_data(page);
    int stride = cairo_image_surface_get_stride(page);
    int w = cairo_image_surface_get_width(page), h = cairo_image_surface_get_height(page);
    Ink ink;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) != 0xFFFFFFFFu) {
                ink.count++;
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

class PreviewCanvas : public InvoiceFixture {};

// The preview draws the printed pages: one white bitmap per page, twice the pixels at
// backing scale 2, and the same pages every time the source renders.
TEST_F(PreviewCanvas, PagesAsBitmapsAtTheBackingScale) {
    WriteInvoice("9001", 40);
    DocumentRef ref = Ref("9001");
    LInvoicePageSource source(&ref);
    LPreviewPageCanvas one(595, 842, 1.0), two(595, 842, 2.0);
    source.RenderPages(&one);
    source.RenderPages(&two);
    ASSERT_EQ(one.PageCount(), 2);
    ASSERT_EQ(two.PageCount(), 2);
    EXPECT_EQ(one.openPages, 0);
    // Laid out at the printer's resolution whatever the screen: the same pages.
    EXPECT_EQ(two.unitsPerInch, 72);
    for (int page = 0; page < 2; page++) {
        EXPECT_EQ(cairo_image_surface_get_width(one.GetPage(page)), 595);
        EXPECT_EQ(cairo_image_surface_get_height(two.GetPage(page)), 1684);
        // What is drawn spans twice the pixels each way.
        Ink small = InkOf(one.GetPage(page)), large = InkOf(two.GetPage(page));
        EXPECT_GT(small.count, 1000);
        EXPECT_NEAR(large.left, 2 * small.left, 4) << page;
        EXPECT_NEAR(large.top, 2 * small.top, 4) << page;
        EXPECT_NEAR(large.right, 2 * small.right, 8) << page;
        EXPECT_NEAR(large.bottom, 2 * small.bottom, 8) << page;
        // The corner stays paper-white.
        EXPECT_EQ(*reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(one.GetPage(page))), 0xFFFFFFFFu);
    }
    LPreviewPageCanvas again(595, 842, 1.0);
    source.RenderPages(&again);
    ASSERT_EQ(again.PageCount(), 2);
    for (int page = 0; page < 2; page++) {
        cairo_surface_t* a = one.GetPage(page);
        cairo_surface_t* b = again.GetPage(page);
        size_t bytes = size_t(cairo_image_surface_get_stride(a)) * cairo_image_surface_get_height(a);
        EXPECT_EQ(memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b), bytes), 0) << page;
    }
}

}  // namespace
