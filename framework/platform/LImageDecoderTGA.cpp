/*
 * Decodes a TGA picture, true-colour, grey or with a colour map, plain or run-length coded, into
 * BGR or BGRA. The header is checked against the supported layouts, the identification field is
 * skipped and the map is read or skipped. One loop then produces a pixel at a time as 0xAARRGGBB
 * and writes it through a cursor that follows the file's row and column direction. The result is 0
 * on success, 1 when progress returns false and 2 on failure.
 */
#include <cstring>

#include "framework/core/LFileLock.h"
#include "framework/core/LMemory.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"
#include "framework/platform/LImageDecoder.h"
#include "framework/platform/LPixelCursor.h"
#include "framework/platform/LPixelImage.h"

namespace {

inline int U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// Repeats the top bits at the bottom so that the full range is reached: 31 becomes 255 and 16
// becomes 132.
inline uint32_t Widen5(uint32_t v) { return (v << 3) | (v >> 2); }

// A pixel of `bytes` bytes as 0xAARRGGBB (alpha 255 where the depth has none).
uint32_t TruePixel(const uint8_t* p, int depth, bool grey) {
    // Multiplying by 0x010101 copies the grey into all three colours: 0x40 gives 0x404040. In
    // 16-bit grey the second byte is the alpha.
    if (grey) return depth == 16 ? (static_cast<uint32_t>(p[1]) << 24) | (p[0] * 0x010101u) : 0xFF000000u | (p[0] * 0x010101u);
    switch (depth) {
    case 15:
    case 16: {
        uint32_t w = U16(p);
        // Five bits each of red, green and blue; the top bit is ignored. 0x7C00 becomes
        // 0xFFFF0000, pure red.
        return 0xFF000000u | (Widen5((w >> 10) & 31) << 16) | (Widen5((w >> 5) & 31) << 8) | Widen5(w & 31);
    }
    case 24: return 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
    default: return (static_cast<uint32_t>(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
    }
}

}  // namespace

int LImageDecodeTGA(LTaskMonitor& monitor, LImageDecodeRequest& request) {
    LImageDecodeProgress progress(monitor, "TGA");
    LImageByteSource& in = *request.reader;
    LPixelImage& image = *request.target;
    uint8_t h[18];
    if (!in.ReadExact(h, 18)) return 2;
    int idLength = h[0], mapType = h[1], type = h[2];
    int mapFirst = U16(h + 3), mapLength = U16(h + 5), mapEntry = h[7];
    int width = U16(h + 12), height = U16(h + 14), depth = h[16], descriptor = h[17];
    if (type > 15 || width == 0 || height == 0) return 2;
    // Type 10, for example, is 8 + 2: kind 2 with run-length coding.
    int kind = type & 7;
    bool rle = (type & 8) != 0;
    int alphaBits = descriptor & 15;
    bool alpha;
    if (kind == 3 && (depth == 8 || depth == 16)) {
        alpha = depth == 16;
    } else if (kind == 2 && (depth == 15 || depth == 16 || depth == 24 || (depth == 32 && (alphaBits == 0 || alphaBits == 8)))) {
        // The descriptor must declare 8 alpha bits; with 0 the target is made without an alpha
        // channel.
        alpha = depth == 32 && alphaBits == 8;
    } else if (kind == 1 && mapType == 1 && mapLength > 0 && depth == 8 &&
               (mapEntry == 15 || mapEntry == 16 || mapEntry == 24 || mapEntry == 32)) {
        alpha = mapEntry == 32;
    } else {
        return 2;
    }
    if (mapType > 1 || (mapType == 0 && mapLength != 0)) return 2;
    if (!in.Skip(idLength)) return 2;

    uint32_t palette[256];  // indexes are 8-bit: later entries are read past
    int entries = 0;
    if (mapType == 1) {
        // Rounded up to whole bytes, so a 15-bit entry takes 2.
        int entryBytes = (mapEntry + 7) / 8;
        // Kinds other than 1 may carry a map too; it is passed over to reach the pixels.
        if (kind != 1) {
            if (!in.Skip(static_cast<int64_t>(mapLength) * entryBytes)) return 2;
        } else {
            if (!in.Skip(static_cast<int64_t>(mapFirst) * entryBytes)) return 2;
            for (int i = mapFirst; i < mapLength; i++) {
                uint8_t e[4];
                if (!in.ReadExact(e, entryBytes)) return 2;
                if (entries < 256) palette[entries] = TruePixel(e, mapEntry, false);
                entries++;
            }
        }
    }

    if (!image.CreateSized(width, height, alpha ? kPixelBGRA32 : kPixelBGR24)) return 2;
    request.bitsPerPixel = depth;
    if (!progress.Start()) return 1;

    bool rightToLeft = descriptor & 0x10, topDown = descriptor & 0x20;
    // With neither bit set, rows run from the bottom up and left to right, which is order 5.
    int order = topDown ? (rightToLeft ? 7 : 0) : (rightToLeft ? 2 : 5);
    LPixelCursor cursor(image, order);
    int bytes = (depth + 7) / 8;
    int64_t total = static_cast<int64_t>(width) * height;
    int64_t done = 0;
    // At most one of the two is above 0. They live outside the loop, so a packet may cross row
    // ends.
    int repeat = 0, literal = 0;
    uint8_t pixel[4] = {};
    // Counts pixels and not packets, so whatever the last packet holds beyond the image is
    // ignored.
    while (done < total) {
        if (rle && repeat == 0 && literal == 0) {
            uint8_t packet;
            if (!in.ReadExact(&packet, 1)) return 2;
            if (packet & 0x80) {
                // 0x83 repeats the next pixel 4 times, read once here and kept in pixel; 0x03
                // announces 4 separate pixels.
                repeat = (packet & 0x7F) + 1;
                if (!in.ReadExact(pixel, bytes)) return 2;
            } else {
                literal = packet + 1;
            }
        }
        // Uncoded files take this branch for each pixel, coded ones just inside a literal packet.
        if (!rle || literal > 0) {
            if (!in.ReadExact(pixel, bytes)) return 2;
            if (literal > 0) literal--;
        } else {
            repeat--;
        }
        uint32_t colour;
        if (kind == 1) {
            // Keeps lookups to palette slots that were filled.
            if (pixel[0] >= entries) return 2;
            colour = palette[pixel[0]];
        } else {
            colour = TruePixel(pixel, depth, kind == 3);
        }
        cursor.Write(colour);
        cursor.Next();
        done++;
        // True at the end of each row, so progress is reported once per row.
        if (done % width == 0 && !progress.Report(static_cast<double>(done) / total)) return 1;
    }
    return 0;
}
