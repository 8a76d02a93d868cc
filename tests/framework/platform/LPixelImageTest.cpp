/*
 * Exercises the pixel image type on images built in memory: creation, filling, format conversion,
 * scaling, pixel walks and drawing through cairo. Formats are plain numbers, and an empty image
 * has format -1 and a null buffer. The usual pattern is to create an image, write a known pattern
 * or seeded noise, run one operation and compare with worked-out values or with a plainer routine
 * given the same input. The helpers supply the noise, a comparison that skips row padding, and a
 * monitor that asks to stop. Tests share no state.
 */
#include "framework/platform/LPixelImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "framework/platform/LBitmapContext.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LMemory.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"
#include "framework/platform/LPixelConvert.h"
#include "framework/platform/LPixelCursor.h"
#include "framework/platform/LPixelResample.h"

#include <cairo.h>

namespace {

// Covers the padding at the row ends too, since it walks rowBytes * height. A fixed seed gives the
// same bytes on each run, so a failure can be repeated.
void FillRandom(LPixelImage& image, uint32_t seed) {
    std::mt19937 rng(seed);
    uint8_t* p = image.GetPixels();
    for (int64_t i = 0; i < image.rowBytes * image.height; i++) p[i] = static_cast<uint8_t>(rng());
}

// Compares only the pixel bytes of each row (row padding may differ).
bool SamePixels(const LPixelImage& a, const LPixelImage& b) {
    if (a.format != b.format || a.width != b.width || a.height != b.height) return false;
    static const int kBits[kPixelFormatCount] = {32, 24, 16, 16, 16, 32, 24, 4, 8};
    // Rounds up to whole bytes: nine pixels of format 7 are 36 bits, so (36 + 7) / 8 = 5 bytes are
    // compared although the row takes 8.
    int64_t n = (static_cast<int64_t>(a.width) * kBits[a.format] + 7) / 8;
    for (int y = 0; y < a.height; y++)
        if (memcmp(a.GetRow(y), b.GetRow(y), n) != 0) return false;
    return true;
}

// Answers false n times and true from then on, because the count is tested before it is lowered.
// StopAfter(0) therefore stops at the first question.
class StopAfter : public LPlainTaskMonitor {
public:
    explicit StopAfter(int n) : m_left(n) {}
    bool IsStopRequested() override { return m_left-- <= 0; }

private:
    int m_left;
};

}  // namespace

// Rows are padded to a multiple of four bytes. Format 1 at width 5 needs 15 bytes and takes 16;
// format 7 at width 9 needs 4.5, rounded up to 5, and takes 8.
TEST(PixelImage, RowLengthsPerFormat) {
    struct Case {
        int format, width;
        int64_t rowBytes;
    } cases[] = {
        {7, 1, 4}, {7, 9, 8}, {1, 5, 16}, {0, 3, 12}, {2, 3, 8}, {3, 2, 4}, {4, 1, 4},
        {5, 7, 28}, {6, 1, 4}, {6, 4, 12}, {8, 5, 8}, {8, 4, 4}, {-1, 4, 0}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LPixelRowBytes(c.format, c.width), c.rowBytes) << c.format << " " << c.width;
        // A row length of 0 stands for a bad format or width, for which no image can be created.
        if (c.rowBytes == 0) continue;
        LPixelImage image;
        ASSERT_TRUE(image.CreateSized(c.width, 3, c.format));
        EXPECT_EQ(image.rowBytes, c.rowBytes);
        EXPECT_TRUE(image.IsValid());
    }
}

TEST(PixelImage, HugeOrInvalidDescriptionsLeaveTheImageEmpty) {
    LPixelImage image;
    ASSERT_TRUE(image.CreateSized(4, 4, 0));
    // This would need 300,000 bytes a row and 30,000,000,000 in total, more than 32 bits can
    // count. The failed call must also drop the 4 x 4 image created before it.
    EXPECT_FALSE(image.CreateSized(100000, 100000, 1));
    EXPECT_EQ(image.format, -1);
    EXPECT_EQ(image.buffer, nullptr);
    EXPECT_FALSE(image.CreateSized(0, 4, 0));
    EXPECT_FALSE(image.CreateSized(4, 4, 9));
    // At four bytes a pixel this one row is 8,589,934,588 bytes, so a row length worked out in 32
    // bits would wrap around.
    EXPECT_FALSE(image.CreateSized(0x7FFFFFFF, 1, 0));
}

// The read-back colour shows what a format can hold. Format 3 has one alpha bit, set from 0x80
// upwards, so 0x80 reads back as 0xFF and 0x7F as 0. Format 8 keeps just the low byte, and format
// 7 reads as magenta whatever the fill colour.
TEST(PixelImage, FillPerFormat) {
    struct Case {
        int format;
        uint32_t colour;
        uint32_t readBack;
    } cases[] = {
        {0, 0xFF000000, 0xFF000000}, {0, 0x80123456, 0x80123456}, {1, 0xFF000000, 0xFF000000},
        {1, 0x00ABCDEF, 0xFFABCDEF}, {2, 0xFFFFFFFF, 0xFFFFFFFF},   {3, 0x80FFFFFF, 0xFFFFFFFF},
        {3, 0x7FFFFFFF, 0x00FFFFFF}, {4, 0x00FFFFFF, 0xFFFFFFFF},   {5, 0x80123456, 0x80123456},
        {6, 0x00123456, 0xFF123456}, {8, 0xFFFFFF7A, 0x0000007A},   {7, 0xFF123456, 0xFFFF00FF},
    };
    for (const Case& c : cases) {
        LPixelImage image;
        ASSERT_TRUE(image.CreateSized(5, 1200, c.format));
        EXPECT_EQ(image.Fill(c.colour), 0);
        for (int y : {0, 1, 1199})
            for (int x : {0, 4}) EXPECT_EQ(image.GetPixel(x, y), c.readBack) << c.format << " " << x << "," << y;
    }
    // Opaque black on a format without alpha is all zero bytes.
    LPixelImage rgb;
    ASSERT_TRUE(rgb.CreateSized(5, 2, 1));
    // Noise first, so that the zeros found below must come from Fill and not from a fresh buffer.
    FillRandom(rgb, 1);
    EXPECT_EQ(rgb.Fill(0xFF000000), 0);
    // Five pixels take 15 of the 16 bytes in a row; the loop checks the padding byte as well.
    for (int64_t i = 0; i < rgb.rowBytes * 2; i++) EXPECT_EQ(rgb.GetPixels()[i], 0);

    LPixelImage empty;
    // The result tells the outcomes apart: 0 is done, 1 is stopped by the monitor and 2 is an
    // image with nothing to fill.
    EXPECT_EQ(empty.Fill(0xFFFFFFFF), 2);
    StopAfter stop(0);
    ASSERT_TRUE(rgb.CreateSized(2, 1200, 1));
    EXPECT_EQ(rgb.Fill(stop, 0xFF0000FF), 1);
}

TEST(PixelImage, ReadersWidenWithRounding) {
    LPixelImage image;
    ASSERT_TRUE(image.CreateSized(1, 1, 2));
    // 5-bit 3 -> 25, 6-bit 15 -> 61
    uint16_t w = (3 << 11) | (15 << 5) | 3;
    memcpy(image.GetPixels(), &w, 2);
    // Widening rounds to nearest: 3 * 255 / 31 = 24.7 gives 25 (0x19) and 15 * 255 / 63 = 60.7
    // gives 61 (0x3D). Cutting off the fraction would give 24 and 60.
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF193D19u);
    EXPECT_EQ(LPixelImage::ChannelFromMask(0x7C00, 0x7C00), 255);
    EXPECT_EQ(LPixelImage::ChannelFromMask(3 << 10, 0x7C00), 25);
    EXPECT_EQ(LPixelImage::ChannelFromMask(0xAB0000, 0xFF0000), 0xAB);
}

// Checks single pixels at the edges of each rule. Alpha 0x80 sets the top bit of format 3 and 0x7F
// clears it. Green 0x07E0 in format 2 is 63 of 63 and becomes 31 of 31 in format 3, 0x03E0, with
// the opaque bit making 0x83E0. Going from format 6 to 0, or from 0 to 5, swaps the outer two
// colour bytes.
TEST(PixelConvert, SpecificPixels) {
    struct Case {
        int from, to;
        uint32_t in;  // little-endian source bytes
        uint32_t out;
    } cases[] = {
        {3, 0, 0x8000, 0xFF000000}, {3, 0, 0x0000, 0x00000000}, {2, 0, 0xFFFF, 0xFFFFFFFF},
        {3, 0, 0x7FFF, 0x00FFFFFF}, {0, 3, 0x80FFFFFF, 0xFFFF},  {0, 3, 0x7FFFFFFF, 0x7FFF},
        {1, 3, 0x000000, 0x8000},   {4, 3, 0x7C00, 0x7C00},      {3, 4, 0x8000, 0x8000},
        {2, 3, 0x07E0, 0x83E0},     {3, 2, 0x03E0, 0x07E0},      {1, 0, 0x123456, 0xFF123456},
        {6, 0, 0x123456, 0xFF563412}, {0, 5, 0x80123456, 0x80563412},
    };
    for (const Case& c : cases) {
        LPixelImage src, dst;
        ASSERT_TRUE(src.CreateSized(1, 1, c.from));
        ASSERT_TRUE(dst.CreateSized(1, 1, c.to));
        memset(dst.GetPixels(), 0, dst.rowBytes);
        memcpy(src.GetPixels(), &c.in, LPixelFormatBytesPerPixel(c.from));
        ASSERT_TRUE(dst.ConvertPixels(src));
        // Starts at zero because a 16-bit or 24-bit target fills just the low bytes, and the whole
        // word is compared.
        uint32_t got = 0;
        memcpy(&got, dst.GetPixels(), LPixelFormatBytesPerPixel(c.to));
        EXPECT_EQ(got, c.out) << c.from << "->" << c.to;
    }
}

// Sources 0, 1, 2, 5 and 6 must leave bit 15 of a format 4 target as it was. Format 3 is absent
// because its own top bit is carried across, as the 0x8000 case from 3 to 4 above shows.
TEST(PixelConvert, FormatFourKeepsTheTopBitOfTheTarget) {
    for (int from : {0, 1, 2, 5, 6}) {
        LPixelImage src, dst;
        ASSERT_TRUE(src.CreateSized(11, 2, from));
        ASSERT_TRUE(dst.CreateSized(11, 2, 4));
        FillRandom(src, 3);
        FillRandom(dst, 4);
        LPixelImage before;
        ASSERT_TRUE(before.CopyFrom(dst));
        ASSERT_TRUE(dst.ConvertPixels(src));
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 11; x++)
                EXPECT_EQ(dst.GetRow(y)[2 * x + 1] & 0x80, before.GetRow(y)[2 * x + 1] & 0x80) << from;
    }
}

TEST(PixelConvert, FastRoutinesMatchThePlainOnes) {
    for (int from = 0; from <= 6; from++) {
        for (int to = 0; to <= 6; to++) {
            if (from == to) continue;
            // Widths just below, at and just above 8, and one past 16 and 32, leave odd pixels
            // over after blocks of those sizes.
            for (int width : {1, 7, 8, 9, 17, 33}) {
                LPixelImage src, fast, plain;
                ASSERT_TRUE(src.CreateSized(width, 3, from));
                ASSERT_TRUE(fast.CreateSized(width, 3, to));
                ASSERT_TRUE(plain.CreateSized(width, 3, to));
                FillRandom(src, from * 100 + to * 10 + width);
                FillRandom(fast, 99);
                // Both targets must start with the same bytes. A conversion to format 4 keeps a
                // bit of its target, so different starting noise would show up as a false
                // mismatch.
                ASSERT_TRUE(plain.CopyPixels(fast));
                ASSERT_TRUE(LPixelConvertRows(fast, src));
                ASSERT_TRUE(LPixelConvertRowsPlain(plain, src));
                EXPECT_TRUE(SamePixels(fast, plain)) << from << "->" << to << " width " << width;
            }
        }
    }
}

TEST(PixelConvert, EveryPairRoundTripsWithinChannelPrecision) {
    const int channelBits[7] = {8, 8, 5, 5, 5, 8, 8};
    for (int from = 0; from <= 6; from++) {
        for (int to = 0; to <= 6; to++) {
            LPixelImage pattern, there, back;
            ASSERT_TRUE(pattern.CreateSized(16, 16, 0));
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 16; x++)
                    pattern.SetPixel(x, y, 0xFF000000u | (x * 17u << 16) | (y * 17u << 8) | ((x ^ y) * 17u));
            LPixelImage source;
            ASSERT_TRUE(source.CreateSized(16, 16, from));
            source.Fill(0xFFFFFFFF);  // format 4 keeps the top bit it had
            ASSERT_TRUE(source.ConvertPixels(pattern));
            ASSERT_TRUE(there.CreateSized(16, 16, to));
            // Sets the top bit for a format 4 target, which conversion may leave alone. Without it
            // the alpha check at the end could find a pixel that is not opaque.
            there.Fill(0xFFFFFFFF);
            ASSERT_TRUE(there.ConvertPixels(source));
            ASSERT_TRUE(back.CreateSized(16, 16, 0));
            ASSERT_TRUE(back.ConvertPixels(there));
            int bits = channelBits[from] < channelBits[to] ? channelBits[from] : channelBits[to];
            // The coarser format decides the allowed error: 5 bits give (1 << 3) - 1 = 7, while 8
            // bits on both sides give 0, an exact match. Format 2 has a sixth green bit but is
            // held to the looser limit.
            int tolerance = (1 << (8 - bits)) - 1;
            for (int y = 0; y < 16; y++) {
                for (int x = 0; x < 16; x++) {
                    uint32_t a = pattern.GetPixel(x, y), b = back.GetPixel(x, y);
                    for (int shift : {0, 8, 16}) {
                        int ca = (a >> shift) & 255, cb = (b >> shift) & 255;
                        ASSERT_LE(abs(ca - cb), tolerance) << from << "->" << to << " at " << x << "," << y;
                    }
                    ASSERT_EQ(b >> 24, 255u) << from << "->" << to;
                }
            }
        }
    }
}

TEST(PixelConvert, MismatchedSizesAndOddFormatsFail) {
    LPixelImage a, b;
    ASSERT_TRUE(a.CreateSized(10, 10, 0));
    ASSERT_TRUE(b.CreateSized(10, 11, 0));
    EXPECT_FALSE(b.ConvertPixels(a));
    ASSERT_TRUE(b.CreateSized(10, 10, 7));
    EXPECT_FALSE(b.ConvertPixels(a));
    ASSERT_TRUE(b.CreateSized(10, 10, 8));
    EXPECT_FALSE(b.ConvertPixels(a));
    LPixelImage c;
    ASSERT_TRUE(c.CreateSized(10, 10, 8));
    FillRandom(b, 5);
    // Format 8 is refused as a target for format 0 but accepted from another format 8 image, where
    // the bytes can be carried over unchanged.
    EXPECT_TRUE(c.ConvertPixels(b));
    EXPECT_TRUE(SamePixels(b, c));
}

TEST(PixelImage, CompositeOnWhite) {
    LPixelImage image, flat;
    ASSERT_TRUE(image.CreateSized(3, 1, 0));
    image.SetPixel(0, 0, 0x00000000);
    image.SetPixel(1, 0, 0xFF102030);
    image.SetPixel(2, 0, 0x80000000);
    image.resolutionX = 11811;
    ASSERT_TRUE(image.CompositeOnColor(flat, 0xFFFFFF));
    EXPECT_EQ(flat.GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(flat.GetPixel(1, 0), 0xFF102030u);
    // Black at alpha 0x80 lets through 255 - 128 = 127 parts of the white, which is 0x7F in each
    // channel.
    EXPECT_EQ(flat.GetPixel(2, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(flat.resolutionX, 11811);
    // As a colour, -1 would have the bits of white, yet the transparent pixel comes out opaque
    // black: the value means no background.
    ASSERT_TRUE(image.CompositeOnColor(flat, -1));
    EXPECT_EQ(flat.GetPixel(0, 0), 0xFF000000u);
}

TEST(PixelImage, MoveCopyAssignAndOwnBuffer) {
    LPixelImage a, b;
    ASSERT_TRUE(a.CreateSized(4, 4, 1));
    a.Fill(0xFF112233);
    LPixelBuffer* buffer = a.buffer;
    b.MoveFrom(a);
    // The same buffer pointer shows that the pixels were handed over and not copied; the source is
    // left empty.
    EXPECT_EQ(b.buffer, buffer);
    EXPECT_EQ(a.format, -1);
    EXPECT_EQ(a.buffer, nullptr);
    EXPECT_EQ(b.GetPixel(3, 3), 0xFF112233u);

    LPixelImage c;
    c.Assign(LPixelImage::Create(0, 2, 2));
    // Must be checked before GetPixels is called, because that call creates the buffer.
    EXPECT_EQ(c.buffer, nullptr);
    ASSERT_NE(c.GetPixels(), nullptr);  // made on demand, opaque magenta
    EXPECT_EQ(c.GetPixel(1, 1), 0xFFFF00FFu);
}

// Pixels are numbered 0 to 5 along the rows, so each string is the path taken. Order 0 runs along
// rows from the top left; order 1 starts at the top right and goes down the columns, moving left.
// Orders 2 and 3 are those two paths reversed.
TEST(PixelCursor, OrdersVisitTheExpectedCorners) {
    LPixelImage image;
    ASSERT_TRUE(image.CreateSized(3, 2, 8));
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) image.GetRow(y)[x] = static_cast<uint8_t>(y * 3 + x);
    const char* expected[8] = {"012345", "251403", "543210", "304152",
                               "031425", "345012", "524130", "210543"};
    for (int order = 0; order < 8; order++) {
        LPixelCursor cursor(image, order);
        std::string seen;
        // A new cursor already stands on its first pixel, so the loop reads before it moves. Next
        // returns false once the last pixel has been read.
        do seen += static_cast<char>('0' + cursor.Read());
        while (cursor.Next());
        EXPECT_EQ(seen, expected[order]) << order;
    }
    EXPECT_TRUE(LPixelCursor(image, 0, 2, 0, 2, 1).IsEmpty());
}

// The smaller scale wins: 200 x 100 into 50 x 50 gives 50 x 25. If a side would fall below one
// pixel it is held at one and the other follows the aspect, so 5000 x 2 becomes 2500 x 1 despite
// the box of 10.
TEST(PixelResample, AspectBoxes) {
    struct Case {
        int sw, sh, w, h, ew, eh;
    } cases[] = {
        // Thin images keep their aspect at one pixel and may leave the box.
        {200, 100, 50, 50, 50, 25}, {100, 200, 50, 50, 25, 50}, {1000, 1, 10, 10, 1000, 1},
        {1, 1000, 10, 10, 1, 1000}, {5000, 2, 10, 10, 2500, 1}, {3, 3000, 10, 1, 1, 1000},
    };
    for (const Case& c : cases) {
        LPixelImage src, dst;
        ASSERT_TRUE(src.CreateSized(c.sw, c.sh, 1));
        src.Fill(0xFF808080);
        src.ScaleTo(dst, c.w, c.h, true, 0);
        EXPECT_EQ(dst.width, c.ew) << c.sw << "x" << c.sh;
        EXPECT_EQ(dst.height, c.eh) << c.sw << "x" << c.sh;
    }
    LPixelImage src, dst;
    ASSERT_TRUE(src.CreateSized(200, 100, 0));
    // A box with no width has no valid result, so the target stays empty.
    src.ScaleTo(dst, 0, 10, false, 0);
    EXPECT_EQ(dst.format, -1);
}

TEST(PixelResample, NearestTakesColumnCentres) {
    LPixelImage src, dst;
    ASSERT_TRUE(src.CreateSized(100, 1, 8));
    for (int x = 0; x < 100; x++) src.GetRow(0)[x] = static_cast<uint8_t>(x);
    LPixelImage src32;
    ASSERT_TRUE(src32.CreateSized(100, 1, 0));
    for (int x = 0; x < 100; x++) src32.SetPixel(x, 0, static_cast<uint32_t>(x));
    ASSERT_TRUE(dst.CreateSized(10, 1, 0));
    LPixelSampleRect rect;
    rect.width = 100;
    rect.height = 1;
    ASSERT_EQ(LPixelImageSampleNearest32(rect, dst, src32), 0);
    // Each target pixel covers ten columns and takes the one at its centre: pixel 0 reads column 5
    // and pixel 9 reads column 95.
    for (int i = 0; i < 10; i++) EXPECT_EQ(dst.GetPixel(i, 0) & 0xFF, static_cast<uint32_t>(i * 10 + 5));
    // A rectangle reaching past the right edge samples only the part inside.
    rect.x = 50;
    rect.width = 100;
    ASSERT_EQ(LPixelImageSampleNearest32(rect, dst, src32), 0);
    // Fifty columns remain, so the step is 5 and the centre offset 2.5 is cut to 2. Pixel 1 reads
    // column 57; with the full width of 100 it would read 65.
    for (int i = 0; i < 10; i++) EXPECT_EQ(dst.GetPixel(i, 0) & 0xFF, static_cast<uint32_t>(50 + i * 5 + 2));
}

// The cases mix shrinking, enlarging, equal size, a fractional start and rectangles that reach
// past the source. The sampler is chosen by bytes per pixel, and its result code must agree with
// the plain one as well as its pixels.
TEST(PixelResample, FastSamplersMatchThePlainOne) {
    struct Case {
        int format, sw, sh, dw, dh;
        double x, y, w, h;
    } cases[] = {
        {0, 37, 23, 11, 40, 0, 0, 37, 23}, {5, 8, 8, 64, 3, 2.5, 1, 100, 100},
        {1, 33, 17, 9, 9, 3, 2, 20, 10},   {2, 50, 5, 13, 7, 0, 0, 50, 5},
        {3, 7, 7, 7, 7, 0, 0, 7, 7},       {4, 19, 31, 5, 62, 1, 1, 10, 40},
    };
    for (const Case& c : cases) {
        LPixelImage src, fast, plain;
        ASSERT_TRUE(src.CreateSized(c.sw, c.sh, c.format));
        FillRandom(src, c.sw * c.dw);
        ASSERT_TRUE(fast.CreateSized(c.dw, c.dh, c.format));
        ASSERT_TRUE(plain.CreateSized(c.dw, c.dh, c.format));
        // Equal zeroed targets make any pixel that one sampler leaves unwritten comparable with
        // the other.
        memset(fast.GetPixels(), 0, fast.rowBytes * c.dh);
        memset(plain.GetPixels(), 0, plain.rowBytes * c.dh);
        LPixelSampleRect rect{c.x, c.y, c.w, c.h};
        int e = LPixelFormatBytesPerPixel(c.format);
        int r = e == 4 ? LPixelImageSampleNearest32(rect, fast, src)
                : e == 3 ? LPixelImageSampleNearest24(rect, fast, src)
                         : LPixelImageSampleNearest16(rect, fast, src);
        EXPECT_EQ(r, LPixelImageSampleNearestPlain(rect, plain, src));
        EXPECT_TRUE(SamePixels(fast, plain)) << c.format;
    }
}

// Scales one picture as format 0 and as format 1 and allows a difference of 1 per channel for
// rounding. The factors 4 and 5 keep the gradients at 252 and 235 at most, so no channel spills
// into the next.
TEST(PixelResample, SmoothScalingFastPathMatchesTheContextPath) {
    LPixelImage src;
    ASSERT_TRUE(src.CreateSized(64, 48, 0));
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++) src.SetPixel(x, y, 0xFF000000u | (x * 4u << 16) | (y * 5u << 8) | 0x40);
    LPixelImage fast, viaContext, src24;
    src.ScaleTo(fast, 20, 15, false, 1);
    ASSERT_TRUE(src24.CreateSized(64, 48, 1));
    ASSERT_TRUE(src24.ConvertPixels(src));
    LPixelImage small24;
    src24.ScaleTo(small24, 20, 15, false, 1);
    ASSERT_TRUE(viaContext.CreateSized(20, 15, 0));
    ASSERT_TRUE(viaContext.ConvertPixels(small24));
    ASSERT_EQ(fast.width, 20);
    for (int y = 0; y < 15; y++)
        for (int x = 0; x < 20; x++)
            for (int shift : {0, 8, 16}) {
                int a = (fast.GetPixel(x, y) >> shift) & 255, b = (viaContext.GetPixel(x, y) >> shift) & 255;
                ASSERT_LE(abs(a - b), 1) << x << "," << y;
            }
}

TEST(BitmapContext, DrawsIntoEveryFormatAndWritesBack) {
    for (int format : {0, 1, 2, 3, 5, 6}) {
        LPixelImage image;
        ASSERT_TRUE(image.CreateSized(8, 8, format));
        image.Fill(0xFFFFFFFF);
        {
            // The inner block ends the context before the image is read. Full red and white are
            // used because 5-bit channels can hold 0 and 255 exactly.
            LBitmapContext context(image);
            cairo_t* cr = context.GetCairo();
            ASSERT_NE(cr, nullptr);
            cairo_set_source_rgb(cr, 1, 0, 0);
            cairo_rectangle(cr, 0, 0, 4, 8);
            cairo_fill(cr);
        }
        EXPECT_EQ(image.GetPixel(0, 0), 0xFFFF0000u) << format;
        EXPECT_EQ(image.GetPixel(7, 7), 0xFFFFFFFFu) << format;
    }
    LPixelImage empty;
    LBitmapContext none(empty);
    EXPECT_EQ(none.GetCairo(), nullptr);
    EXPECT_FALSE(none.Finish());
}

// An exact comparison works because cairo multiplies colour by alpha: opaque colours stay as they
// are and a fully transparent pixel is zero in both forms. A half-transparent colour could lose
// low bits on the way.
TEST(PixelImage, CairoSurfaceRoundTrip) {
    LPixelImage image, back;
    ASSERT_TRUE(image.CreateSized(5, 3, 0));
    image.Fill(0xFF336699);
    image.SetPixel(2, 1, 0x00000000);
    cairo_surface_t* s = image.CreateCairoSurface(false);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(back.LoadFromCairoSurface(s));
    cairo_surface_destroy(s);
    EXPECT_TRUE(SamePixels(image, back));
    LPixelImage empty;
    EXPECT_EQ(empty.CreateCairoSurface(false), nullptr);
}
