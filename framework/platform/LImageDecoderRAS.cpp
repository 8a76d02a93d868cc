/*
 * Decodes a Sun raster file into BGR, or BGRA for 32-bit pixels. The 32-byte big-endian header is
 * checked and the colour map read before the target is created. Rows then come through an input
 * that undoes run-length coding where the type asks for it; deep pixels are copied and shallow
 * ones are looked up in the map or turned into grey. The result is 0 on success, 1 when progress
 * returns false and 2 on failure.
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

inline uint32_t B32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Sun run-length input: 0x80 0 is a literal 0x80, 0x80 n v is n + 1 copies of v.
struct RasInput {
    LImageByteSource& in;
    bool encoded;
    // Kept between calls, so a run may continue into the next row.
    int pending = 0;
    uint8_t value = 0;

    bool Next(uint8_t& out) {
        if (!encoded) return in.ReadExact(&out, 1);
        if (pending > 0) {
            pending--;
            out = value;
            return true;
        }
        uint8_t b;
        if (!in.ReadExact(&b, 1)) return false;
        if (b != 0x80) {
            out = b;
            return true;
        }
        uint8_t count;
        if (!in.ReadExact(&count, 1)) return false;
        if (count == 0) {
            out = 0x80;
            return true;
        }
        if (!in.ReadExact(&value, 1)) return false;
        // The count is not reduced by one, as it stands for one copy more: 0x80 2 7 is three 7s,
        // one returned now and two pending.
        pending = count;
        out = value;
        return true;
    }
    bool Read(uint8_t* out, int64_t n) {
        if (!encoded) return in.ReadExact(out, n);
        for (int64_t i = 0; i < n; i++)
            if (!Next(out[i])) return false;
        return true;
    }
};

}  // namespace

int LImageDecodeRAS(LTaskMonitor& monitor, LImageDecodeRequest& request) {
    LImageDecodeProgress progress(monitor, "RAS");
    LImageByteSource& in = *request.reader;
    LPixelImage& image = *request.target;
    uint8_t h[32];
    if (!in.ReadExact(h, 32) || B32(h) != 0x59A66A95) return 2;
    uint32_t width = B32(h + 4), height = B32(h + 8), depth = B32(h + 12), type = B32(h + 20),
             mapType = B32(h + 24), mapLength = B32(h + 28);
    if (type > 3) return 2;
    // Depths other than these have no pixel layout here: failing beats an unwritten image.
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32) return 2;
    // Up to 8 bits a colour map is optional; deeper pixels must come without one.
    if (depth <= 8 ? mapType > 1 : mapType != 0) return 2;
    if (mapLength > 768) return 2;
    uint8_t map[768];
    if (!in.ReadExact(map, mapLength)) return 2;
    // The map holds all reds, then all greens, then all blues, so 768 bytes make 256 entries.
    uint32_t entries = mapLength / 3;
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return 2;
    if (!image.CreateSized(static_cast<int>(width), static_cast<int>(height),
                           depth == 32 ? kPixelBGRA32 : kPixelBGR24))
        return 2;
    request.bitsPerPixel = 24;
    if (!progress.Start()) return 1;

    // Rows are padded to a multiple of 16 bits: 3 pixels of 8 bits are 24 bits and take (24 + 15)
    // / 16 * 2 = 4 bytes.
    int64_t rowBytes = (static_cast<int64_t>(width) * depth + 15) / 16 * 2;
    uint8_t* row = static_cast<uint8_t*>(LAllocChecked(static_cast<uint64_t>(rowBytes)));
    if (!row) return 2;
    RasInput data{in, type == 2};
    int result = 0;
    for (uint32_t y = 0; y < height && result == 0; y++) {
        if (!data.Read(row, rowBytes)) {
            result = 2;
            break;
        }
        uint8_t* d = image.GetRow(static_cast<int>(y));
        if (depth >= 24) {
            // Copies the pixels without the padding byte that the row buffer may end with.
            memcpy(d, row, static_cast<size_t>(width) * (depth / 8));
        } else {
            for (uint32_t x = 0; x < width; x++, d += 3) {
                // The leftmost of eight 1-bit pixels sits in the highest bit.
                uint32_t index = depth == 1 ? ((row[x / 8] >> (7 - x % 8)) & 1) : row[x];
                if (mapType == 0) {
                    // Without a map a set bit is black, while an 8-bit value is used directly as
                    // grey.
                    uint8_t v = depth == 1 ? (index ? 0 : 255) : static_cast<uint8_t>(index);
                    d[0] = d[1] = d[2] = v;
                    continue;
                }
                // An index outside the map fails the image. The break leaves just the pixel loop;
                // the outer loop ends through its test of result.
                if (index >= entries) {
                    result = 2;
                    break;
                }
                d[2] = map[index];
                d[1] = map[entries + index];
                d[0] = map[2 * entries + index];
            }
        }
        // Testing result first keeps a failure from being replaced by 1.
        if (result == 0 && !progress.Report(static_cast<double>(y + 1) / height)) result = 1;
    }
    LFreeChecked(row);
    return result;
}
