/*
 * Checks how images, icons and cursors are found by name and decoded. Most tests build a temporary
 * resource folder, point the process-wide resource path at it, and write tiny files whose
 * differing sizes reveal which candidate was read. The helpers assemble icon and cursor files byte
 * by byte, so that damaged ones can be made too. Other tests load the program's own images, read
 * cursor hot spots, and draw part of an image onto a bitmap canvas.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CanvasFixture.h"
#include "framework/core/LDesktopServices.h"
#include "framework/platform/LCursorFile.h"
#include "framework/platform/LGuiCocoaImage.h"
#include "framework/platform/LGuiIcon.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

// A PNG of one colour; the size tells the tests which candidate file was read.
bool WritePng(const std::string& path, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo keeps an earlier failure in the surface and returns it here, so the calls above need
    // no checks of their own.
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write. It can also fail
    // itself, when buffered bytes cannot be written.
    return fclose(f) == 0 && ok;
}

// Low byte first, as icon files and DIBs store numbers: 0x0102 becomes 02 01.
void Put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// An icon (type 1) or cursor (type 2) file with one entry holding payload.
std::vector<uint8_t> IconFile(int type, int count, int hotX, int hotY, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> f;
    Put16(f, 0);
    Put16(f, unsigned(type));
    // The count goes into the header as given, but one entry always follows, so a count of 0 makes
    // a file that denies its own image.
    Put16(f, unsigned(count));
    // Width 2, height 2, no palette, and a reserved zero.
    f.insert(f.end(), {2, 2, 0, 0});
    // In a cursor these two fields are the hot spot; in an icon the same bytes mean colour planes
    // and bits per pixel.
    Put16(f, unsigned(hotX));
    Put16(f, unsigned(hotY));
    Put32(f, uint32_t(payload.size()));
    // The payload starts after the 6-byte header and one 16-byte entry: 6 + 16 = 22.
    Put32(f, 22);
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

// A 2 x 2 32-bit DIB whose bottom row (stored first) is blue and top row red.
std::vector<uint8_t> Dib2x2() {
    std::vector<uint8_t> d;
    Put32(d, 40);
    Put32(d, 2);
    Put32(d, 4);  // colour rows and mask rows
    Put16(d, 1);
    Put16(d, 32);
    // Six zero fields complete the header: 4 + 4 + 4 + 2 + 2 + 24 = 40 bytes, the size stated in
    // its first field.
    for (int i = 0; i < 6; i++) Put32(d, 0);
    for (int i = 0; i < 2; i++) d.insert(d.end(), {255, 0, 0, 255});  // B G R A: blue
    for (int i = 0; i < 2; i++) d.insert(d.end(), {0, 0, 255, 255});  // red
    // A mask row has one bit per pixel and is padded to 4 bytes; zero bits leave the pixels
    // visible.
    Put32(d, 0);  // mask rows
    Put32(d, 0);
    return d;
}

// A bundle whose resource folder has the given sub-folders.
class ResourceFolder {
public:
    ResourceFolder() {
        for (const char* type : {"tiff", "icns", "png", "cur", "jpg"})
            EXPECT_EQ(system(("mkdir -p '" + dir.Sub("resources/") + type + "'").c_str()), 0);
        // The override names the parent folder; the lookup adds "resources" and the type, as in
        // resources/png/302.png.
        LBundleSetResourcesPathOverride(dir.Path().c_str());
    }
    // Runs before the member dir is destroyed, so the override does not outlive the folder it
    // names.
    ~ResourceFolder() { LBundleSetResourcesPathOverride(nullptr); }
    std::string File(const char* type, const char* name) const {
        return dir.Sub(std::string("resources/") + type + "/" + name + "." + type);
    }

private:
    TempDir dir;
};

void ExpectSize(const LGuiCocoaImage& image, int width, int height) {
    // Negative start values make a GetSize that writes nothing fail the comparison.
    int w = -1, h = -1;
    image.GetSize(w, h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
}

}  // namespace

TEST(ResourceImages, LoadResourceTriesTiffThenIcnsThenPngAndKeepsTheImageWhenNoneExists) {
    ResourceFolder folder;
    ASSERT_TRUE(WritePng(folder.File("png", "302"), 4, 4));
    LGuiCocoaImage image;
    EXPECT_TRUE(image.LoadResource("302"));
    ExpectSize(image, 4, 4);
    // The file's content decides how it is read; its folder decides its rank.
    ASSERT_TRUE(WritePng(folder.File("icns", "302"), 6, 6));
    EXPECT_TRUE(image.LoadResource("302"));
    ExpectSize(image, 6, 6);
    ASSERT_TRUE(WritePng(folder.File("tiff", "302"), 8, 8));
    EXPECT_TRUE(image.LoadResource("302"));
    ExpectSize(image, 8, 8);

    // No folder has a 999, so the load fails and the 8 x 8 image from the tiff folder stays.
    EXPECT_FALSE(image.LoadResource("999"));
    ExpectSize(image, 8, 8);
    // A file that exists but decodes to nothing leaves no image.
    ASSERT_TRUE(WriteBytes(folder.File("png", "5"), {1, 2, 3}));
    EXPECT_FALSE(image.LoadResource("5"));
    EXPECT_FALSE(image.HasImage());
}

TEST(ResourceImages, LoadNamedPrefersTheCursorFileAndKeepsTheImageOnlyWhenNothingExists) {
    ResourceFolder folder;
    ASSERT_TRUE(WritePng(folder.File("png", "346"), 4, 4));
    ASSERT_TRUE(WritePng(folder.File("jpg", "346"), 5, 5));
    LGuiCocoaImage image;
    EXPECT_TRUE(image.LoadNamed("346"));
    // The png wins over the jpg, whose 5 x 5 size would show here.
    ExpectSize(image, 4, 4);
    ASSERT_TRUE(WriteBytes(folder.File("cur", "346"), IconFile(2, 1, 0, 1, Dib2x2())));
    EXPECT_TRUE(image.LoadNamed("346"));
    ExpectSize(image, 2, 2);
    // Rows of the cursor's bitmap are stored bottom up.
    LBitmapPageCanvas canvas;
    ASSERT_TRUE(canvas.CreateBitmap(2, 2));
    image.Draw(&canvas.paintContext, 1.0f, LBoundingBox2T<float>{0, 0, 2, 2}, LBoundingBox2T<float>{0, 0, 2, 2});
    const uint8_t* top = canvas.GetPixels();
    const uint8_t* bottom = canvas.GetPixels() + canvas.GetStride();
    // On a little-endian machine the bytes of a pixel are blue, green, red, alpha, so index 2 is
    // red and index 0 is blue. The red row was stored last and must come out on top.
    EXPECT_EQ(top[2], 255);
    EXPECT_EQ(top[0], 0);
    EXPECT_EQ(bottom[0], 255);
    EXPECT_EQ(bottom[2], 0);

    EXPECT_FALSE(image.LoadNamed("777"));
    ExpectSize(image, 2, 2);
    // The header and entry are sound but the payload is 8 zero bytes, not a bitmap. A file that is
    // found and cannot be decoded clears the image, unlike the missing 777 above.
    ASSERT_TRUE(WriteBytes(folder.File("cur", "778"), IconFile(2, 1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_FALSE(image.LoadNamed("778"));
    EXPECT_FALSE(image.HasImage());
}

TEST(ResourceImages, IconsTakeTheirWidthAndAMissingIdLeavesAnEmptyIcon) {
    ResourceFolder folder;
    // Width and height differ, so an icon that took its height would be noticed.
    ASSERT_TRUE(WritePng(folder.File("png", "357"), 32, 24));
    LGuiIcon icon;
    EXPECT_TRUE(icon.LoadById(357));
    EXPECT_EQ(icon.width, 32);
    // Id 302 is not in this folder. A failed icon load empties the icon, whereas LoadResource on
    // an image keeps the earlier one.
    EXPECT_FALSE(icon.LoadById(302));
    EXPECT_EQ(icon.width, 0);
    EXPECT_FALSE(icon.image.HasImage());

    EXPECT_TRUE(icon.LoadById(357));
    icon.Clear();
    EXPECT_TRUE(LGuiIcon::LoadResourceById(icon, 357));
    EXPECT_GT(icon.width, 0);
    icon.Clear();
    EXPECT_EQ(icon.width, 0);
    EXPECT_FALSE(icon.image.HasImage());
}

TEST(ResourceImages, TheProgramsOwnImagesAllLoad) {
    LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
    for (int id : {300, 302, 303, 332, 347, 351, 352, 353, 354, 357, 358, 359, 365, 366, 376, 377, 378, 380, 381,
                   384, 389, 390}) {
        LGuiIcon icon;
        EXPECT_TRUE(icon.LoadById(id)) << id;
        EXPECT_EQ(icon.width, id == 347 ? 16 : 32) << id;
    }
    LGuiCocoaImage cursor;
    EXPECT_TRUE(cursor.LoadNamed("346"));
    ExpectSize(cursor, 32, 32);
    char folder[260];
    ASSERT_TRUE(LGuiResourceFolder(folder, sizeof folder));
    int x = -1, y = -1;
    EXPECT_TRUE(LCursorReadHotSpot((std::string(folder) + "/cur/346.cur").c_str(), x, y));
    // The hot spot is counted from the top left, so 2, 29 lies near the lower left corner of the
    // 32 x 32 cursor.
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 29);
    LBundleSetResourcesPathOverride(nullptr);
}

TEST(ResourceImages, HotSpotsComeOnlyFromCursorFilesWithAnImage) {
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"cursor", IconFile(2, 1, 7, 9, Dib2x2()), true},
        {"icon", IconFile(1, 1, 7, 9, Dib2x2()), false},
        {"no-images", IconFile(2, 0, 7, 9, Dib2x2()), false},
        {"short", {0, 0, 2, 0, 1, 0, 2, 2}, false},
    };
    for (const Case& c : cases) {
        std::string path = dir.Sub(c.name);
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        int x = -1, y = -1;
        EXPECT_EQ(LCursorReadHotSpot(path.c_str(), x, y), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(x, 7);
            EXPECT_EQ(y, 9);
        }
    }
    int x = 0, y = 0;
    EXPECT_FALSE(LCursorReadHotSpot(dir.Sub("missing").c_str(), x, y));
}

TEST_F(BitmapCanvasTest, AnImagePartIsDrawnIntoTheDestinationUnderAnAlpha) {
    MakeCanvas(10, 10);
    // Left half black, right half transparent.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 2);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0, 0, 2, 2);
    cairo_fill(cr);
    cairo_destroy(cr);
    LGuiCocoaImage image;
    image.SetFromCGImage(surface, nullptr);
    // The test gives up its own reference before drawing, so the image must keep the surface alive
    // or hold a copy.
    cairo_surface_destroy(surface);
    image.Draw(&ctx(), 0.5f, LBoundingBox2T<float>{0, 0, 4, 4}, LBoundingBox2T<float>{0, 0, 2, 2});
    // Black at half alpha over white gives 255 * 0.5, about 128.
    EXPECT_RGB_NEAR(At(1, 1), 128, 128, 128, 2);
    image.DrawPart(&ctx(), 6, 0, 2, 2, 2, 0, 2, 2);
    // The part drawn here is the transparent right half, so the white background must remain.
    EXPECT_TRUE(IsWhite(7, 1));
    image.SetFromCGImage(nullptr, nullptr);
    // Setting a null surface leaves the image already held in place.
    EXPECT_TRUE(image.HasImage());
}
