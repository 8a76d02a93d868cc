/*
 * Builds tiny image files in memory, byte by byte, and runs them through the decoders, checking
 * the result code, the pixels and the reported bit depth. The builder functions return whole files
 * as strings, and Decode wraps such a string in a memory source, a request and a monitor.
 * GoodFixtures collects the valid files for two tests: one expects each of them to decode, the
 * other cuts them at each length and expects a failure. In the results checked here, 0 means
 * decoded, 1 stopped on request and 2 refused.
 */
#include "framework/platform/LImageDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/LFileLock.h"
#include "framework/core/LMemory.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"
#include "framework/platform/LPixelImage.h"

namespace {

// Appends bytes to a string in a chain. Each call returns the object itself, so a header reads
// left to right in file order.
struct Bytes {
    std::string b;
    Bytes& u8(int v) { b += static_cast<char>(v); return *this; }
    Bytes& le16(int v) { return u8(v & 255).u8((v >> 8) & 255); }
    // A negative height passed here wraps to its two's complement: -2 becomes 0xFFFFFFFE and is
    // stored as FE FF FF FF, which is how a BMP marks rows stored top-down.
    Bytes& le32(uint32_t v) { return le16(v & 0xFFFF).le16(v >> 16); }
    Bytes& be16(int v) { return u8((v >> 8) & 255).u8(v & 255); }
    Bytes& be32(uint32_t v) { return be16(v >> 16).be16(v & 0xFFFF); }
    Bytes& text(const std::string& t) { b += t; return *this; }
    Bytes& fill(int n, int v) { b.append(n, static_cast<char>(v)); return *this; }
};

// A BMP file: 14-byte file header, 40-byte info header, palette, pixel data.
std::string Bmp(int width, int height, int bits, int compression, const std::vector<uint32_t>& palette,
                const std::string& pixels, int headerSize = 40, const std::string& extraHeader = "") {
    // headerSize is merely written into the size field; it adds no bytes. A longer header also
    // needs its extra bytes in extraHeader, which the pixel offset below then counts.
    Bytes info;
    info.le32(headerSize).le32(width).le32(height).le16(1).le16(bits).le32(compression).le32(pixels.size());
    info.le32(2835).le32(2835).le32(palette.size()).le32(0).text(extraHeader);
    Bytes pal;
    // A palette colour is given as 0xRRGGBB, so little-endian order writes blue, green, red and a
    // zero, as BMP stores it.
    for (uint32_t c : palette) pal.le32(c);
    Bytes file;
    // The header and palette must be built first, as their real sizes give the offset. The 24-bit
    // 2 x 2 file has 14 + 40 + 0 = 54 bytes before its pixels and 70 in all.
    uint32_t offset = 14 + info.b.size() + pal.b.size();
    file.le16(0x4D42).le32(offset + pixels.size()).le32(0).le32(offset);
    return file.b + info.b + pal.b + pixels;
}

// Returns the decoder's own result code. The size is passed explicitly because the files contain
// zero bytes, and bits is filled in even when the decoder fails.
int Decode(LImageDecoderFn fn, const std::string& data, LPixelImage& image, int* bits = nullptr) {
    LImageMemorySource source(data.data(), static_cast<int64_t>(data.size()));
    LImageDecodeRequest request;
    request.reader = &source;
    request.target = &image;
    LPlainTaskMonitor monitor;
    int r = fn(monitor, request);
    if (bits) *bits = request.bitsPerPixel;
    return r;
}

// Both variants show the same picture, so one set of expectations serves for both. Pixels are
// stored blue, green, red: 0, 0, 255 is red.
std::string Bmp24TopDownOrBottomUp(bool topDown) {
    // 2 x 2: row A = red, green; row B = blue, white; rows padded to 8 bytes.
    Bytes rowA, rowB;
    rowA.u8(0).u8(0).u8(255).u8(0).u8(255).u8(0).fill(2, 0);
    rowB.u8(255).u8(0).u8(0).u8(255).u8(255).u8(255).fill(2, 0);
    // Stored bottom-up, the first row in the file is the bottom one.
    return Bmp(2, topDown ? -2 : 2, 24, 0, {}, topDown ? rowA.b + rowB.b : rowB.b + rowA.b);
}

// A 4 x 2 picture with palette indexes 0 to 2, so an index of 3 or more lies outside the palette.
std::string BmpRle8(const std::string& data) { return Bmp(4, 2, 8, 1, {0x000000, 0xFF0000, 0x00FF00}, data); }

// Pixel i has blue 10 * i, green 20 and red 30. Its fourth byte is zero except for the value 7 in
// the third stored pixel when oneAlpha is set.
std::string Bmp32(bool oneAlpha) {
    Bytes px;
    for (int i = 0; i < 4; i++) px.u8(10 * i).u8(20).u8(30).u8(oneAlpha && i == 2 ? 7 : 0);
    return Bmp(2, 2, 32, 0, {}, px.b);
}

// A 2 x 1 picture: the window runs from 0 to 1 inclusive across and from 0 to 0 down. The fields
// up to the bytes-per-line value take 68 bytes, and the filler brings the header to its fixed 128.
// Without marker, the byte 12 that must precede the 256-colour palette is 11.
std::string Pcx8(bool marker) {
    Bytes h;
    h.u8(10).u8(5).u8(1).u8(8).le16(0).le16(0).le16(1).le16(0).le16(300).le16(300).fill(48, 0);
    h.u8(0).u8(1).le16(2).fill(128 - 68, 0);
    Bytes data;
    data.u8(0xC2).u8(1);  // run of two index-1 pixels
    data.u8(marker ? 12 : 11);
    Bytes pal;
    pal.u8(0).u8(0).u8(0).u8(10).u8(20).u8(30).fill(768 - 6, 0);
    return h.b + data.b + pal.b;
}

// A 2 x 2 picture with three planes, where each line holds its reds, then its greens, then its
// blues. The reds are 100 and 101, the run 0xC2 50 gives both greens, and the blues are 1 and 2,
// so the first pixel is (100, 50, 1).
std::string Pcx24() {
    Bytes h;
    h.u8(10).u8(5).u8(1).u8(8).le16(0).le16(0).le16(1).le16(1).le16(72).le16(72).fill(48, 0);
    h.u8(0).u8(3).le16(2).fill(128 - 68, 0);
    Bytes data;
    for (int y = 0; y < 2; y++) data.u8(100).u8(101).u8(0xC2).u8(50).u8(1).u8(2);
    return h.b + data.b;
}

// The second header byte is the version. The rest stays a valid file, so a refusal can be due to
// nothing else.
std::string PcxVersion1() {
    std::string s = Pcx24();
    s[1] = 1;
    return s;
}

// A picture one row high and two pixels wide, 8 bits per channel; height comes before width in
// this header. The three zero lengths are the empty colour mode, resource and layer sections.
std::string Psd(int mode, int channels, int compression, const std::string& data) {
    Bytes h;
    h.text("8BPS").be16(1).fill(6, 0).be16(channels).be32(1).be32(2).be16(8).be16(mode);
    h.be32(0).be32(0).be32(0).be16(compression);
    return h.b + data;
}

std::string PsdRgba() {
    Bytes planes;
    planes.u8(255).u8(0).u8(0).u8(255).u8(0).u8(0).u8(128).u8(64);  // R, G, B, A planes of 2 pixels
    return Psd(3, 4, 0, planes.b);
}

std::string PsdGreyPackBits() {
    Bytes d;
    d.be16(2);           // byte count of the single row
    // A PackBits count byte n above 128 repeats the next byte 257 - n times: 257 - 255 = 2.
    d.u8(0xFF).u8(77);   // repeat 77 twice
    return Psd(1, 1, 1, d.b);
}

// The header takes 18 bytes with no identification text. A file with a colour map, like the one in
// TgaRleMapped, has to write its own header, because the map fields are zero here.
std::string Tga(int type, int depth, int descriptor, const std::string& data, int width = 2, int height = 2) {
    Bytes h;
    h.u8(0).u8(0).u8(type).le16(0).le16(0).u8(0).le16(0).le16(0).le16(width).le16(height).u8(depth).u8(descriptor);
    return h.b + data;
}

std::string Tga24(int descriptor) {
    Bytes d;
    // First stored row: red, green; second: blue, white.
    d.u8(0).u8(0).u8(255).u8(0).u8(255).u8(0).u8(255).u8(0).u8(0).u8(255).u8(255).u8(255);
    return Tga(2, 24, descriptor, d.b);
}

std::string TgaRleMapped() {
    Bytes h;
    h.u8(0).u8(1).u8(9).le16(1).le16(3).u8(24).le16(0).le16(0).le16(3).le16(1).u8(8).u8(0x20);
    h.u8(1).u8(1).u8(1);           // skipped first entry
    h.u8(0).u8(0).u8(200);         // entry 0: red
    h.u8(200).u8(0).u8(0);         // entry 1: blue
    // The top bit of a packet byte marks a run and the low seven bits hold the count less one:
    // 0x81 is a run of 2, 0x00 a literal of 1.
    h.u8(0x81).u8(1).u8(0x00).u8(0);  // two of entry 1, then one literal of entry 0
    return h.b;
}

std::string Ras8() {
    Bytes h;
    // Width 3, height 1, 8 bits, run-length encoded, with a 6-byte colour map. The map is stored
    // by component, so entry 0 is (255, 10, 20) and entry 1 is black.
    h.be32(0x59A66A95).be32(3).be32(1).be32(8).be32(0).be32(2).be32(1).be32(6);
    h.u8(255).u8(0).u8(10).u8(0).u8(20).u8(0);  // reds, greens, blues of two entries
    h.u8(0x80).u8(1).u8(1).u8(0).u8(0);  // run of two entry 1, literal 0, row padding
    return h.b;
}

std::string Ras24() {
    Bytes h;
    h.be32(0x59A66A95).be32(1).be32(2).be32(24).be32(0).be32(1).be32(0).be32(0);
    // One pixel per row makes 3 bytes, and a zero pads each row to an even length.
    h.u8(1).u8(2).u8(3).u8(0).u8(4).u8(5).u8(6).u8(0);
    return h.b;
}

std::string Wbmp() {
    Bytes h;
    // Nine pixels need two bytes per row, so the ninth pixel is the top bit of the second byte. A
    // set bit is white.
    h.u8(0).u8(0).u8(9).u8(2).u8(0x80).u8(0x80).u8(0x00).u8(0x80);
    return h.b;
}

struct Fixture {
    const char* name;
    LImageDecoderFn fn;
    std::string data;
};

// Each file must end with a byte the decoder needs, or EveryPrefixFailsCleanly fails on it. That
// is why the P2 and P3 texts end in a newline: cut before it, a last number could itself have been
// cut short. The P5 text is given its length of 17, 13 for the header and 4 for the samples,
// because its zero bytes would otherwise end the string early.
std::vector<Fixture> GoodFixtures() {
    return {
        {"bmp24", LImageDecodeBMP, Bmp24TopDownOrBottomUp(false)},
        {"bmp24 top-down", LImageDecodeBMP, Bmp24TopDownOrBottomUp(true)},
        {"bmp32", LImageDecodeBMP, Bmp32(true)},
        {"bmp rle8", LImageDecodeBMP, BmpRle8(Bytes().u8(4).u8(1).u8(0).u8(0).u8(1).u8(0).u8(0).u8(3).u8(2).u8(1).u8(2).u8(0).u8(0).u8(0).u8(0).u8(1).b)},
        {"bmp 1-bit", LImageDecodeBMP, Bmp(3, 1, 1, 0, {0x000000, 0xFFFFFF}, Bytes().u8(0xA0).fill(3, 0).b)},
        {"bmp 16-bit", LImageDecodeBMP, Bmp(2, 1, 16, 0, {}, Bytes().le16(0x7C00).le16(0x001F).b)},
        {"bmp rle4", LImageDecodeBMP, Bmp(4, 1, 4, 2, {0x000000, 0xFF0000}, Bytes().u8(4).u8(0x10).u8(0).u8(1).b)},
        {"pcx 8-bit", LImageDecodePCX, Pcx8(true)},
        {"pcx 24-bit", LImageDecodePCX, Pcx24()},
        {"pnm P1", LImageDecodePNM, "P1\n# comment\n2 1\n0 1"},
        {"pnm P2", LImageDecodePNM, "P2 2 1 1000\n500 1000\n"},
        {"pnm P3", LImageDecodePNM, "P3 1 1 255 1 2 3\n"},
        {"pnm P4", LImageDecodePNM, std::string("P4 3 2\n") + "\xA0\x40"},
        {"pnm P5 16-bit", LImageDecodePNM, std::string("P5 2 1 65535\n\xFF\xFF\x00\x00", 17)},
        {"pnm P6", LImageDecodePNM, std::string("P6 1 1 255\n\x01\x02\x03")},
        {"psd rgba", LImageDecodePSD, PsdRgba()},
        {"psd grey packbits", LImageDecodePSD, PsdGreyPackBits()},
        {"tga 24", LImageDecodeTGA, Tga24(0)},
        {"tga 24 top-down", LImageDecodeTGA, Tga24(0x20)},
        {"tga rle mapped", LImageDecodeTGA, TgaRleMapped()},
        {"tga grey+alpha", LImageDecodeTGA, Tga(3, 16, 0, Bytes().u8(9).u8(99).b, 1, 1)},
        {"ras 8", LImageDecodeRAS, Ras8()},
        {"ras 24", LImageDecodeRAS, Ras24()},
        {"wbmp", LImageDecodeWBMP, Wbmp()},
    };
}

}  // namespace

// Also the basis for the prefix test: a failing prefix proves something only if the whole file
// decodes.
TEST(ImageDecoders, FixturesDecode) {
    for (const Fixture& f : GoodFixtures()) {
        LPixelImage image;
        EXPECT_EQ(Decode(f.fn, f.data, image), 0) << f.name;
        EXPECT_TRUE(image.IsValid()) << f.name;
    }
}

// Starts with the empty file and stops one byte short of the whole. The first prefix with another
// result ends the test, and the message gives its length.
TEST(ImageDecoders, EveryPrefixFailsCleanly) {
    for (const Fixture& f : GoodFixtures()) {
        for (size_t n = 0; n < f.data.size(); n++) {
            std::string cut = f.data.substr(0, n);
            LPixelImage image;
            ASSERT_EQ(Decode(f.fn, cut, image), 2) << f.name << " prefix " << n;
        }
    }
}

TEST(ImageDecoders, BmpRowsAndAlpha) {
    for (bool topDown : {false, true}) {
        LPixelImage image;
        int bits = 0;
        ASSERT_EQ(Decode(LImageDecodeBMP, Bmp24TopDownOrBottomUp(topDown), image, &bits), 0);
        EXPECT_EQ(bits, 24);
        EXPECT_EQ(image.format, 1);
        EXPECT_EQ(image.GetPixel(0, 0), 0xFFFF0000u) << topDown;
        EXPECT_EQ(image.GetPixel(1, 0), 0xFF00FF00u) << topDown;
        EXPECT_EQ(image.GetPixel(0, 1), 0xFF0000FFu) << topDown;
        EXPECT_EQ(image.resolutionX, 2835);
    }
    LPixelImage image;
    // With all four alpha bytes zero, the picture is taken as opaque.
    ASSERT_EQ(Decode(LImageDecodeBMP, Bmp32(false), image), 0);
    EXPECT_EQ(image.format, 0);
    EXPECT_EQ(image.GetPixel(0, 0) >> 24, 255u);
    // One alpha byte that is not zero makes all of them count, so the pixels with a stored 0
    // really become transparent.
    ASSERT_EQ(Decode(LImageDecodeBMP, Bmp32(true), image), 0);
    EXPECT_EQ(image.GetPixel(0, 1) >> 24, 0u);
    EXPECT_EQ(image.GetPixel(0, 0) >> 24, 7u);  // third stored pixel = first of the top row
}

// The data must fill both 4-pixel lines exactly. The valid case reads: four of index 1, end of
// line, one of index 0, a literal of three (2, 1, 2) with a padding byte, end of line, end of
// bitmap. Lines are stored bottom-up, so the first one ends up at y = 1.
TEST(ImageDecoders, BmpRle) {
    struct Case {
        const char* name;
        std::string data;
        int result;
    } cases[] = {
        {"valid", Bytes().u8(4).u8(1).u8(0).u8(0).u8(1).u8(0).u8(0).u8(3).u8(2).u8(1).u8(2).u8(0).u8(0).u8(0).u8(0).u8(1).b, 0},
        {"delta escape", Bytes().u8(0).u8(2).u8(1).u8(0).u8(4).u8(1).u8(0).u8(1).b, 2},
        {"early end of line", Bytes().u8(3).u8(1).u8(0).u8(0).u8(4).u8(1).u8(0).u8(1).b, 2},
        {"run past the line", Bytes().u8(5).u8(1).u8(0).u8(0).u8(4).u8(1).u8(0).u8(1).b, 2},
        {"index beyond palette", Bytes().u8(4).u8(7).u8(0).u8(0).u8(4).u8(1).u8(0).u8(1).b, 2},
        {"end of bitmap too soon", Bytes().u8(4).u8(1).u8(0).u8(1).b, 2},
    };
    for (const Case& c : cases) {
        LPixelImage image;
        EXPECT_EQ(Decode(LImageDecodeBMP, BmpRle8(c.data), image), c.result) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(image.GetPixel(0, 1), 0xFFFF0000u);   // bottom line: palette 1
            EXPECT_EQ(image.GetPixel(1, 0), 0xFF00FF00u);   // top line literal 2,1,2 after one 0
        }
    }
    LPixelImage image;
    std::string topDownRle = BmpRle8(cases[0].data);
    // The height field starts at byte 22, after the 14-byte file header, the size and the width.
    // The bytes FE FF FF FF turn 2 into -2: the same valid data is refused when run-length
    // encoding meets a top-down picture.
    topDownRle[22] = static_cast<char>(0xFE), topDownRle[23] = topDownRle[24] = topDownRle[25] = static_cast<char>(0xFF);
    EXPECT_EQ(Decode(LImageDecodeBMP, topDownRle, image), 2);
}

TEST(ImageDecoders, OtherFormatsPixels) {
    LPixelImage image;
    int bits = 0;
    ASSERT_EQ(Decode(LImageDecodePNM, "P2 2 1 1000\n500 1000\n", image, &bits), 0);
    // 500 * 255 / 1000 is 127.5, cut to 127 = 0x7F. A maximum above 255 needs two-byte samples,
    // hence the 16 bits reported.
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(bits, 16);
    ASSERT_EQ(Decode(LImageDecodePNM, "P1\n# comment\n2 1\n0 1", image), 0);
    // In P1 and P4 a 1 is black and a 0 white, the reverse of WBMP. The P4 rows are 0xA0 = 101 and
    // 0x40 = 010 in their top three bits.
    EXPECT_EQ(image.GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFF000000u);
    ASSERT_EQ(Decode(LImageDecodePNM, std::string("P4 3 2\n") + "\xA0\x40", image), 0);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(image.GetPixel(1, 1), 0xFF000000u);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFFFFFFFFu);

    ASSERT_EQ(Decode(LImageDecodePCX, Pcx8(true), image, &bits), 0);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFF0A141Eu);
    // 300 dots per inch are 300 / 0.0254 = 11811 per metre.
    EXPECT_EQ(image.resolutionX, 11811);
    EXPECT_EQ(Decode(LImageDecodePCX, Pcx8(false), image), 2);
    EXPECT_EQ(Decode(LImageDecodePCX, PcxVersion1(), image), 2);
    ASSERT_EQ(Decode(LImageDecodePCX, Pcx24(), image, &bits), 0);
    EXPECT_EQ(image.GetPixel(0, 1), 0xFF643201u);
    EXPECT_EQ(bits, 24);

    ASSERT_EQ(Decode(LImageDecodePSD, PsdRgba(), image, &bits), 0);
    EXPECT_EQ(image.format, 0);
    EXPECT_EQ(image.GetPixel(0, 0), 0x80FF0000u);
    EXPECT_EQ(image.GetPixel(1, 0), 0x4000FF00u);
    EXPECT_EQ(Decode(LImageDecodePSD, Psd(9, 3, 0, std::string(6, '\0')), image), 2);  // Lab
    ASSERT_EQ(Decode(LImageDecodePSD, PsdGreyPackBits(), image), 0);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFF4D4D4Du);
    Bytes cmyk;
    // Inks are stored inverted, 255 meaning none. The first pixel has only K at 128, which gives
    // the grey 0x80; the second has full cyan, so its red is 0.
    cmyk.u8(255).u8(0).u8(255).u8(255).u8(255).u8(255).u8(128).u8(255);  // C, M, Y, K planes
    ASSERT_EQ(Decode(LImageDecodePSD, Psd(4, 4, 0, cmyk.b), image), 0);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF808080u);  // no ink, half black
    EXPECT_EQ(image.GetPixel(1, 0), 0xFF00FFFFu);

    ASSERT_EQ(Decode(LImageDecodeTGA, Tga24(0), image), 0);
    EXPECT_EQ(image.GetPixel(0, 1), 0xFFFF0000u);  // bottom to top by default
    ASSERT_EQ(Decode(LImageDecodeTGA, Tga24(0x20), image), 0);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFFFF0000u);
    // Bit 0x20 means top to bottom and 0x10 right to left, so the first stored pixel, red, lands
    // at the right end of the top row.
    ASSERT_EQ(Decode(LImageDecodeTGA, Tga24(0x30), image), 0);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFFFF0000u);
    // The low four bits of the descriptor give the number of alpha bits. Four of them in a 32-bit
    // pixel are refused.
    EXPECT_EQ(Decode(LImageDecodeTGA, Tga(2, 32, 4, std::string(16, '\0')), image), 2);
    ASSERT_EQ(Decode(LImageDecodeTGA, TgaRleMapped(), image), 0);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF0000C8u);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFF0000C8u);
    EXPECT_EQ(image.GetPixel(2, 0), 0xFFC80000u);

    ASSERT_EQ(Decode(LImageDecodeRAS, Ras8(), image, &bits), 0);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(image.GetPixel(2, 0), 0xFFFF0A14u);
    ASSERT_EQ(Decode(LImageDecodeWBMP, Wbmp(), image, &bits), 0);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFF000000u);
    EXPECT_EQ(image.GetPixel(8, 1), 0xFFFFFFFFu);
}

// The headers promise far more pixels than the data holds: 100000 x 100000 at 3 bytes is 30 GB
// against 3 bytes present. One image serves all the calls, so its format of -1 at the end shows
// that none of them set it up.
TEST(ImageDecoders, HugeHeadersAreRefusedWithoutAllocating) {
    LPixelImage image;
    EXPECT_EQ(Decode(LImageDecodeBMP, Bmp(100000, 100000, 24, 0, {}, "abc"), image), 2);
    EXPECT_EQ(Decode(LImageDecodeBMP, Bmp(100000, -100000, 32, 0, {}, "abc"), image), 2);
    EXPECT_EQ(Decode(LImageDecodePNM, "P6 100000 100000 255\nabc", image), 2);
    EXPECT_EQ(Decode(LImageDecodeTGA, Tga(2, 24, 0, "abc", 65535, 65535), image), 2);
    // WBMP sizes hold seven bits per byte, the top bit meaning that more follow: 6 * 16384 + 13 *
    // 128 + 32 = 100000.
    EXPECT_EQ(Decode(LImageDecodeWBMP, Bytes().u8(0).u8(0).u8(0x86).u8(0x8D).u8(0x20).u8(0x86).u8(0x8D).u8(0x20).b, image), 2);
    EXPECT_EQ(Decode(LImageDecodePNM, "P5 99999999999 1 255\n", image), 2);
    EXPECT_EQ(Decode(LImageDecodePNM, "P2 1 1 0\n0\n", image), 2);  // maximum 0 would divide by zero
    EXPECT_EQ(image.format, -1);
}

// Calls the decoder directly, because Decode supplies a monitor that is not this one. The data is
// valid, so a result of 1 comes from the stop request and not from the file.
TEST(ImageDecoders, StopRequestGivesOne) {
    class Stop : public LPlainTaskMonitor {
    public:
        bool IsStopRequested() override { return true; }
    } stop;
    std::string data = Tga24(0);
    LImageMemorySource source(data.data(), static_cast<int64_t>(data.size()));
    LPixelImage image;
    LImageDecodeRequest request;
    request.reader = &source;
    request.target = &image;
    EXPECT_EQ(LImageDecodeTGA(stop, request), 1);
}
