/*
 * Writes real JPEG and PNG files into a temporary folder and loads them by path, as pixels through
 * the loader functions or as a drawable picture through LGuiImage. MakeJpeg and MakeTransparentPng
 * produce the files, and Load runs the loader with a RecordingMonitor, whose collected messages
 * and status text the tests compare word for word. Further tests cover cut-off data, a file locked
 * by another holder, and things other than regular files at a picture's path. One test checks
 * which libraries the process has loaded.
 */
#include "framework/platform/LImageLoader.h"

#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/platform/LGuiImage.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LMemory.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"
#include "framework/platform/LImageDecoder.h"
#include "framework/platform/LPixelImage.h"
#include "support/PlantedFiles.h"
#include "support/TempDir.h"

namespace {

// Makes a picture of one flat colour, (200, 100, 50), so that lossy compression shifts the values
// by very little. A dpi of 0 writes a density without a unit, which states no real resolution.
std::string MakeJpeg(int width, int height, int dpi) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer itself and may replace it as it grows. Pointer and size are
    // final only after jpeg_finish_compress, and the buffer then belongs to the caller.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // Needs the input colour space set before it, and resets density and quality, so those must be
    // set after it.
    jpeg_set_defaults(&c);
    c.write_JFIF_header = TRUE;
    c.density_unit = dpi ? 1 : 0;
    c.X_density = c.Y_density = static_cast<UINT16>(dpi ? dpi : 1);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(width * 3);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            row[x * 3] = 200;
            row[x * 3 + 1] = 100;
            row[x * 3 + 2] = 50;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // Destroying the compressor leaves the output buffer alone, so it can still be copied here and
    // has to be freed separately.
    std::string bytes(reinterpret_cast<char*>(out), size);
    free(out);
    return bytes;
}

// Cairo hands over the PNG in several pieces, so each one is appended. Any status but success
// would make cairo stop writing.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Left half transparent, right half opaque blue.
std::string MakeTransparentPng(int width, int height) {
    // A new image surface starts out fully transparent, so the left half needs no drawing. With an
    // odd width the blue part gets the extra column: for 5 it starts at x = 2 and is 3 wide.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, width / 2, 0, width - width / 2, height);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(s, AppendPng, &bytes);
    cairo_surface_destroy(s);
    return bytes;
}

class RecordingMonitor : public LPlainTaskMonitor {
public:
    void ShowMessage(const char* text) override { messages.push_back(text); }
    void SetStatusText(const char* text, int line) override {
        if (line == 0) status = text;
    }
    std::vector<std::string> messages;
    std::string status;
};

// Loads with a request of its own, so its other results, such as the bit depth, are lost to the
// caller. A test that needs them fills in the request itself.
int Load(const std::string& path, LPixelImage& image, RecordingMonitor& monitor, LImageTypeFilter filter = nullptr,
         unsigned lockMs = 3000) {
    LPixelImageLoadRequest request;
    request.path.Set(path.c_str());
    request.target = &image;
    request.typeFilter = filter;
    request.lockTimeoutMs = lockMs;
    return LPixelImageLoadFileWithMonitor(request, monitor);
}

}  // namespace

// The table shows that case does not matter, that the last extension alone counts (a.jpg.bak is
// unknown), and that a dot in a folder name is not an extension. An unknown type gives -1.
TEST(ImageLoader, ExtensionTable) {
    struct Case {
        const char* path;
        int type;
    } cases[] = {
        {"/a/Photo.JPG", 4}, {"x.jpeg", 4}, {"x.JFIF", 4},   {"C:\\dir\\logo.Png", 8}, {"a.bmp", 0},
        {"a.pgm", 11},       {"a.tiff", 30}, {"a.wbmp", 31}, {"a.heic", 3},          {"a.nef", 22},
        {"a.svg", 28},       {"a.txt", -1},  {"noext", -1},  {"dir.jpg/file", -1},   {"a.jpg.bak", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(LImageTypeFromPath(c.path), c.type) << c.path;
}

// Each block gets exactly one message, which fixes the order of the loader's checks: the file
// exists, its type is known, the filter accepts the type, the content decodes.
TEST(ImageLoader, MessagesInOrder) {
    testsupport::TempDir dir;
    LPixelImage image;
    {
        RecordingMonitor m;
        // The extension is unknown as well, yet the missing file is what gets reported.
        EXPECT_EQ(Load(dir.Sub("missing.xyz"), image, m), 2);
        ASSERT_EQ(m.messages.size(), 1u);
        EXPECT_EQ(m.messages[0], "ファイルが見つかりませんでした。");
        EXPECT_EQ(m.status, "missing.xyzを読み込んでいます");
    }
    {
        ASSERT_TRUE(testsupport::WriteFile(dir.Sub("notes.xyz"), "hello"));
        RecordingMonitor m;
        EXPECT_EQ(Load(dir.Sub("notes.xyz"), image, m), 2);
        ASSERT_EQ(m.messages.size(), 1u);
        EXPECT_EQ(m.messages[0], "ファイルタイプを認識することができません。");
    }
    {
        ASSERT_TRUE(testsupport::WriteFile(dir.Sub("broken.png"), "not a png at all"));
        RecordingMonitor m;
        EXPECT_EQ(Load(dir.Sub("broken.png"), image, m), 2);
        ASSERT_EQ(m.messages.size(), 1u);
        EXPECT_EQ(m.messages[0], "画像を読み込むことができませんでした。");
    }
    {
        RecordingMonitor m;
        // The same broken file as above now gives the message about the format, so the filter is
        // asked before the content can fail.
        EXPECT_EQ(Load(dir.Sub("broken.png"), image, m, [](int, int) { return false; }), 2);
        ASSERT_EQ(m.messages.size(), 1u);
        EXPECT_EQ(m.messages[0], "ファイルフォーマットがサポートされていません。");
    }
    {
        ASSERT_TRUE(testsupport::WriteFile(dir.Sub("a very long file name for the status line.png"), "x"));
        RecordingMonitor m;
        // The result does not matter here; the status text is set either way. The long name is cut
        // to 20 characters: the first 9, three dots and the last 8.
        Load(dir.Sub("a very long file name for the status line.png"), image, m);
        EXPECT_EQ(m.status, "a very lo...line.pngを読み込んでいます");
    }
}

TEST(ImageLoader, JpegAndPngByContent) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("Photo.JPG"), MakeJpeg(16, 8, 300)));
    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("plain.jpg"), MakeJpeg(4, 4, 0)));
    // A PNG under a JPEG name, which must load by what it contains.
    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("really-png.jpg"), MakeTransparentPng(6, 2)));
    LPixelImage image;
    RecordingMonitor m;
    LPixelImageLoadRequest request;
    request.path.Set(dir.Sub("Photo.JPG").c_str());
    request.target = &image;
    ASSERT_EQ(LPixelImageLoadFileWithMonitor(request, m), 0);
    EXPECT_EQ(request.bitsPerPixel, 24);
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.format, 0);
    // 300 dots per inch, converted to dots per metre: 300 / 0.0254 = 11811.
    EXPECT_EQ(image.resolutionX, 11811);
    EXPECT_EQ(image.resolutionY, 11811);
    uint32_t c = image.GetPixel(3, 3);
    // JPEG does not keep exact values, so a difference of up to 3 is allowed.
    EXPECT_NEAR(static_cast<int>((c >> 16) & 255), 200, 3);
    EXPECT_NEAR(static_cast<int>(c & 255), 50, 3);
    EXPECT_TRUE(m.messages.empty());

    ASSERT_EQ(LPixelImageLoadFile(image, dir.Sub("plain.jpg").c_str(), 3000), 0);
    // A density without a unit gives no resolution, which is stored as 0.
    EXPECT_EQ(image.resolutionX, 0);
    ASSERT_EQ(LPixelImageLoadFile(image, dir.Sub("really-png.jpg").c_str(), 3000), 0);
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.GetPixel(0, 0) >> 24, 0u);
    EXPECT_EQ(image.GetPixel(5, 1), 0xFF0000FFu);
}

// The source is told a length of n while the buffer holds the whole file. Every shorter length
// must fail, including those that lack just the last byte, so a picture decoded in part never
// counts as loaded.
TEST(ImageLoader, TruncatedSystemImagesFail) {
    for (const std::string& data : {MakeJpeg(9, 9, 72), MakeTransparentPng(5, 3)}) {
        for (size_t n = 0; n < data.size(); n++) {
            LImageMemorySource source(data.data(), static_cast<int64_t>(n));
            LPixelImage image;
            LImageDecodeRequest request;
            request.reader = &source;
            request.target = &image;
            LPlainTaskMonitor monitor;
            ASSERT_EQ(LImageDecodeWithImageIO(monitor, request), 2) << "prefix " << n << " of " << data.size();
        }
    }
}

TEST(GuiImage, LoadFlattensTransparencyOnWhite) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFile(dir.Sub("logo.png"), MakeTransparentPng(8, 4)));
    LGuiImage image;
    ASSERT_TRUE(image.LoadOwnFile(dir.Sub("logo.png").c_str()));
    int w = 0, h = 0;
    ASSERT_TRUE(image.GetSize(w, h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
    LPixelImage back;
    ASSERT_TRUE(back.LoadFromCairoSurface(image.GetSurface()));
    // The left half was transparent in the file. The picture held for drawing has no transparency
    // left, so it shows white there, while the opaque blue stays unchanged.
    EXPECT_EQ(back.GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(back.GetPixel(7, 3), 0xFF0000FFu);

    EXPECT_FALSE(image.LoadOwnFile(dir.Sub("missing.png").c_str()));
    EXPECT_TRUE(image.HasImage());  // the holder keeps what it had
    LGuiImage empty;
    // A holder without a picture also resets the size: w still had the 8 from above.
    EXPECT_FALSE(empty.GetSize(w, h));
    EXPECT_EQ(w, 0);
}

TEST(GuiImage, FileLockedTooLongIsNotLoaded) {
    testsupport::TempDir dir;
    std::string path = dir.Sub("locked.jpg");
    ASSERT_TRUE(testsupport::WriteFile(path, MakeJpeg(4, 4, 0)));
    // A flock lock belongs to the open file, not to the process. The loader opens the file anew,
    // so this lock blocks it even though both are in the same process.
    int holder = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    LGuiImage image;
    // Waits 50 milliseconds for the lock and then gives up. The last line of the test loads the
    // same file with the same limit once the lock is gone, so the lock alone caused the failure.
    EXPECT_FALSE(image.LoadFromFile(path.c_str(), 50));
    LPixelImage pixels;
    RecordingMonitor m;
    EXPECT_EQ(Load(path, pixels, m, nullptr, 50), 2);
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0], "ファイルを開くことができません。");
    flock(holder, LOCK_UN);
    close(holder);
    EXPECT_TRUE(image.LoadFromFile(path.c_str(), 50));
}

// Looks through the libraries mapped into the test process itself, so linking GTK or GDK 3 into
// this program by any route makes the test fail.
TEST(PlatformLibrary, DrawingCodeLoadsNoGtk) {
    std::string maps = testsupport::ReadFile("/proc/self/maps");
    ASSERT_FALSE(maps.empty());
    EXPECT_EQ(maps.find("libgtk"), std::string::npos);
    EXPECT_EQ(maps.find("libgdk-3"), std::string::npos);
}

// Whatever lies at a picture's name (a logo, a stamp, a template's picture), as the
// settings windows and every drawing of a document load it: the picture loads, and a
// record under a second name does not; the pixel loader of a file the user hands over
// reads that one too. A pipe, a sparse 2 GiB file, a link and a folder are refused at
// once, and neither the picture elsewhere nor the one outside changes.
TEST(GuiImage, OnlyARegularFileLoadsWhateverLiesAtAPicturesName) {
    testsupport::TempDir dir;
    const std::string png = MakeTransparentPng(6, 2), path = dir.Sub("logo.png");
    const std::string outside = dir.Sub("outside.png"), kept = dir.Sub("kept.png");
    ASSERT_TRUE(testsupport::WriteFile(outside, png));
    ASSERT_TRUE(testsupport::WriteFile(kept, png));
    for (const testsupport::PlantedKind& kind : testsupport::kPlantedKinds) {
        SCOPED_TRACE(kind.what);
        ASSERT_TRUE(kind.make(path, png, outside, kept));
        LGuiImage image;
        // The two loaders differ on purpose: sound says whether the application's own picture may
        // load, regular whether a file named by the user may. A file with a second name separates
        // the two.
        EXPECT_EQ(kind.sound, image.LoadOwnFile(path.c_str()));
        LPixelImage pixels;
        EXPECT_EQ(kind.regular, LPixelImageLoadFile(pixels, path.c_str(), 50) == 0);
        // The next kind is planted at the same path, so the path has to be free again. remove also
        // deletes an empty folder.
        ASSERT_EQ(0, remove(path.c_str()));
    }
    EXPECT_EQ(png, testsupport::ReadFile(outside));
    EXPECT_EQ(png, testsupport::ReadFile(kept));
}
