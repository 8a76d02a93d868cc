/*
 * Decodes Windows bitmaps, with or without the 14-byte file header, into a pixel image.
 * LImageDecodeBMP checks that header, works out where the pixels start and hands over to
 * LImageDecodeDIB, which reads forward in a fixed order: info header, masks, palette, pixel rows.
 * Depth, compression and masks are validated before the target is created. Pixels then take one of
 * four routes: run-length codes, direct copy, masked channels or palette indices. 32-bit sources
 * end as BGRA, the others as BGR.
 */
#include <cstring>

#include "framework/core/LFileLock.h"
#include "framework/core/LMemory.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"
#include "framework/platform/LImageDecoder.h"
#include "framework/platform/LPixelImage.h"

namespace {

// The top byte is widened before its shift, since as an int a value of 128 or more would reach the
// sign bit.
inline uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct Palette {
    uint8_t bgr[256][3];
    uint32_t count;
};

struct Masks {
    uint32_t red, green, blue, alpha;
};

bool MasksOverlap(const Masks& m) {
    uint32_t all[4] = {m.red, m.green, m.blue, m.alpha};
    for (int i = 0; i < 4; i++)
        for (int j = i + 1; j < 4; j++)
            if (all[i] & all[j]) return true;
    return false;
}

void StoreMasked(uint8_t* d, uint32_t v, const Masks& m, bool alphaOut) {
    d[0] = static_cast<uint8_t>(LPixelImage::ChannelFromMask(v, m.blue));
    d[1] = static_cast<uint8_t>(LPixelImage::ChannelFromMask(v, m.green));
    d[2] = static_cast<uint8_t>(LPixelImage::ChannelFromMask(v, m.red));
    // Without an alpha mask the pixel is opaque.
    if (alphaOut) d[3] = m.alpha ? static_cast<uint8_t>(LPixelImage::ChannelFromMask(v, m.alpha)) : 255;
}

// RLE8 / RLE4 into bottom-up rows; false on any malformed run.
int DecodeRle(LImageDecodeProgress& progress, LImageByteSource& in, LPixelImage& image, const Palette& pal,
              bool four) {
    int width = image.width, height = image.height;
    int x = 0, line = 0;
    auto put = [&](uint32_t index) -> bool {
        // Bounds and palette index are checked before each write, so a run that passes the row's
        // right edge fails instead of wrapping to the next row.
        if (line >= height || x >= width || index >= pal.count) return false;
        uint8_t* d = image.GetRow(height - 1 - line) + x * 3;
        memcpy(d, pal.bgr[index], 3);
        x++;
        return true;
    };
    for (;;) {
        uint8_t pair[2];
        if (!in.ReadExact(pair, 2)) return 2;
        if (pair[0] > 0) {
            for (int i = 0; i < pair[0]; i++) {
                // A four-bit run alternates the two halves of its byte, high half first: count 5
                // with 0x12 yields 1, 2, 1, 2, 1.
                uint32_t index = four ? ((i & 1) ? pair[1] & 15 : pair[1] >> 4) : pair[1];
                if (!put(index)) return 2;
            }
            continue;
        }
        switch (pair[1]) {
        case 0:
            // A row must be exactly full before it may end, so no pixel is left unwritten.
            if (x != width || line >= height) return 2;
            x = 0;
            line++;
            if (!progress.Report(static_cast<double>(line) / height)) return 1;
            break;
        case 1:
            // The end code is accepted both after the last row's own end code and directly after
            // its last pixel.
            if (line == height && x == 0) return 0;
            if (line == height - 1 && x == width) return 0;
            return 2;
        case 2:
            return 2;  // delta moves leave pixels unwritten: refused
        default: {
            int n = pair[1];
            int bytes = four ? (n + 1) / 2 : n;
            uint8_t literal[256];
            if (!in.ReadExact(literal, bytes)) return 2;
            // Literals are padded to an even length: 5 four-bit pixels take 3 bytes and 1 of
            // padding.
            if (bytes & 1) {
                uint8_t pad;
                if (!in.ReadExact(&pad, 1)) return 2;
            }
            for (int i = 0; i < n; i++) {
                uint32_t index = four ? ((i & 1) ? literal[i / 2] & 15 : literal[i / 2] >> 4) : literal[i];
                if (!put(index)) return 2;
            }
        }
        }
    }
}

}  // namespace

int LImageDecodeDIB(LTaskMonitor& monitor, LImageDecodeRequest& request) {
    LImageDecodeProgress progress(monitor, "DIB");
    LImageByteSource& in = *request.reader;
    LPixelImage& image = *request.target;
    uint8_t h[64] = {};
    if (!in.ReadExact(h, 4)) return 2;
    uint32_t headerSize = U32(h);
    int64_t width, height;
    int bitCount;
    uint32_t compression = 0, colorsUsed, xppm = 0, yppm = 0;
    Masks masks = {0, 0, 0, 0};
    bool shortHeader = headerSize == 12;
    if (shortHeader) {
        if (!in.ReadExact(h + 4, 8)) return 2;
        width = U16(h + 4);
        height = U16(h + 6);
        bitCount = U16(h + 10);
        colorsUsed = bitCount <= 8 ? 1u << bitCount : 0;
    } else {
        if (headerSize < 40 || !in.ReadExact(h + 4, 36)) return 2;
        width = static_cast<int32_t>(U32(h + 4));
        height = static_cast<int32_t>(U32(h + 8));
        bitCount = U16(h + 14);
        compression = U32(h + 16);
        xppm = U32(h + 24);
        yppm = U32(h + 28);
        colorsUsed = U32(h + 32);
        if (colorsUsed == 0 && bitCount <= 8) colorsUsed = 1u << bitCount;
        // A 40-byte header with compression 3 is followed by three masks. From 56 bytes on, four
        // masks lie within the header itself and the rest of it is skipped.
        if (headerSize == 40 && compression == 3) {
            if (!in.ReadExact(h + 40, 12)) return 2;
            masks = {U32(h + 40), U32(h + 44), U32(h + 48), 0};
        } else if (headerSize >= 56) {
            if (!in.ReadExact(h + 40, 16)) return 2;
            masks = {U32(h + 40), U32(h + 44), U32(h + 48), U32(h + 52)};
            if (!in.Skip(headerSize - 56)) return 2;
        } else if (!in.Skip(headerSize - 40)) {
            return 2;
        }
    }
    bool okDepth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
    bool okCompression = (compression == 0 && okDepth) || (compression == 1 && bitCount == 8) ||
                         (compression == 2 && bitCount == 4) || (compression == 3 && (bitCount == 16 || bitCount == 32));
    if (!okCompression || colorsUsed > 256) return 2;
    if (compression == 0 && bitCount == 16) masks = {0x7C00, 0x3E0, 0x1F, 0};
    if (compression == 3 || (compression == 0 && bitCount == 16)) {
        if (MasksOverlap(masks)) return 2;
        // A 16-bit pixel has nothing for a mask bit above bit 15 to select.
        if (bitCount == 16 && ((masks.red | masks.green | masks.blue | masks.alpha) >> 16)) return 2;
    }
    bool topDown = height < 0;
    if (topDown) {
        if (compression == 1 || compression == 2) return 2;
        // Held in 64 bits, so negating -2147483648 gives 2147483648, which the range check below
        // refuses.
        height = -height;
    }
    if (width < 1 || height < 1 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return 2;

    Palette pal;
    memset(&pal, 0, sizeof pal);
    pal.count = colorsUsed;
    int entry = shortHeader ? 3 : 4;
    for (uint32_t i = 0; i < colorsUsed; i++) {
        uint8_t e[4];
        if (!in.ReadExact(e, entry)) return 2;
        memcpy(pal.bgr[i], e, 3);
    }
    if (request.dataOffset > 0) {
        int64_t at = in.Tell();
        // Pixels cannot start inside the headers or palette already read; a gap before them is
        // skipped.
        if (at > request.dataOffset) return 2;
        if (at < request.dataOffset && !in.Seek(request.dataOffset)) return 2;
    }

    int format = bitCount == 32 ? kPixelBGRA32 : kPixelBGR24;
    if (!image.CreateSized(static_cast<int>(width), static_cast<int>(height), format)) return 2;
    image.resolutionX = static_cast<int>(xppm);
    image.resolutionY = static_cast<int>(yppm);
    request.bitsPerPixel = bitCount;
    if (!progress.Start()) return 1;

    int result = 0;
    if (compression == 1 || compression == 2) {
        result = DecodeRle(progress, in, image, pal, compression == 2);
        if (result != 0) return result;
    } else {
        // Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, rounded up to 96, so
        // fileRow is 12 and 3 bytes are skipped after the 9 copied.
        int64_t fileRow = ((width * bitCount + 31) / 32) * 4;
        uint8_t* row = nullptr;
        bool straight = compression == 0 && (bitCount == 24 || bitCount == 32);
        if (!straight) {
            row = static_cast<uint8_t*>(LAllocChecked(static_cast<uint64_t>(fileRow)));
            if (!row) return 2;
        }
        // Failures inside the loop set result rather than return, so that row is still freed
        // below.
        for (int64_t y = 0; y < height && result == 0; y++) {
            uint8_t* d = image.GetRow(static_cast<int>(topDown ? y : height - 1 - y));
            if (straight) {
                int64_t n = width * (bitCount / 8);
                if (!in.ReadExact(d, n) || !in.Skip(fileRow - n)) result = 2;
            } else if (!in.ReadExact(row, fileRow)) {
                result = 2;
            } else if (bitCount == 16 || bitCount == 32) {
                int step = bitCount / 8;
                for (int64_t x = 0; x < width; x++) {
                    const uint8_t* s = row + x * step;
                    uint32_t v = step == 2 ? U16(s) : U32(s);
                    StoreMasked(d + x * (format == kPixelBGRA32 ? 4 : 3), v, masks, format == kPixelBGRA32);
                }
            } else {
                int perByte = 8 / bitCount;
                uint32_t mask = (1u << bitCount) - 1;
                for (int64_t x = 0; x < width; x++) {
                    // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4
                    // and x = 1 by 0; at 1 bit, x = 0 shifts by 7.
                    int shift = 8 - bitCount * (static_cast<int>(x % perByte) + 1);
                    uint32_t index = (row[x / perByte] >> shift) & mask;
                    if (index >= pal.count) {
                        result = 2;
                        break;
                    }
                    memcpy(d + x * 3, pal.bgr[index], 3);
                }
            }
            if (result == 0 && !progress.Report(static_cast<double>(y + 1) / height)) result = 1;
        }
        LFreeChecked(row);
        if (result != 0) return result;
    }
    // If all alpha bytes are zero the picture would be wholly transparent, so they are treated as
    // unused and set to 255. A single non-zero byte keeps the alpha as stored.
    if (format == kPixelBGRA32) {
        bool anyAlpha = false;
        for (int y = 0; y < image.height && !anyAlpha; y++)
            for (int x = 0; x < image.width; x++)
                if (image.GetRow(y)[x * 4 + 3]) {
                    anyAlpha = true;
                    break;
                }
        if (!anyAlpha)
            for (int y = 0; y < image.height; y++)
                for (int x = 0; x < image.width; x++) image.GetRow(y)[x * 4 + 3] = 255;
    }
    return 0;
}

int LImageDecodeBMP(LTaskMonitor& monitor, LImageDecodeRequest& request) {
    LImageDecodeProgress progress(monitor, "BMP");
    uint8_t header[14];
    int64_t start = request.reader->Tell();
    // 0x4D42 is the letters BM read as a little-endian number.
    if (!request.reader->ReadExact(header, 14) || U16(header) != 0x4D42) return 2;
    uint32_t offset = U32(header + 10);
    // The stored offset counts from the file header, so start is added for a bitmap that does not
    // begin at the source's first byte. A stored 0 leaves the pixels directly after the palette.
    request.dataOffset = offset ? start + offset : 0;
    LSubProgress sub(&monitor, 0, 1.0);
    return LImageDecodeDIB(sub, request);
}
