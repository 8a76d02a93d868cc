/*
 * Decodes the merged picture of a PSD file into BGR, or BGRA when there is a channel beyond the
 * colour ones. After the header come three length-prefixed sections, of which just the palette of
 * an indexed image is kept, then the compression code and the samples. Samples are stored channel
 * by channel, so the whole image is walked once per channel and each walk fills in its part of the
 * pixels. The result is 0 on success, 1 when progress returns false and 2 on failure.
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
    // The cast comes first because a top byte of 0x80 or more, shifted as an int, would run into
    // the sign bit.
    return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
inline uint32_t B16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

bool SkipSection(LImageByteSource& in) {
    uint8_t n[4];
    return in.ReadExact(n, 4) && in.Skip(B32(n));
}

// One PackBits row of exactly `size` bytes; a run past the row end fails.
bool UnpackRow(LImageByteSource& in, uint8_t* out, int64_t size) {
    int64_t done = 0;
    while (done < size) {
        uint8_t h;
        if (!in.ReadExact(&h, 1)) return false;
        // Read as signed, 2 means copy the next 3 bytes, and 0xFE is -2, meaning repeat the next
        // byte 1 + 2 = 3 times. -128 produces nothing.
        int n = static_cast<int8_t>(h);
        if (n == -128) continue;
        if (n >= 0) {
            // The length is tested before the read, so nothing is written beyond the row.
            if (done + n + 1 > size || !in.ReadExact(out + done, n + 1)) return false;
            done += n + 1;
        } else {
            uint8_t v;
            if (done + 1 - n > size || !in.ReadExact(&v, 1)) return false;
            memset(out + done, v, static_cast<size_t>(1 - n));
            done += 1 - n;
        }
    }
    return true;
}

}  // namespace

int LImageDecodePSD(LTaskMonitor& monitor, LImageDecodeRequest& request) {
    LImageDecodeProgress progress(monitor, "PSD");
    LImageByteSource& in = *request.reader;
    LPixelImage& image = *request.target;
    uint8_t h[26];
    static const uint8_t kZero[6] = {};
    if (!in.ReadExact(h, 26) || memcmp(h, "8BPS", 4) != 0 || B16(h + 4) != 1 || memcmp(h + 6, kZero, 6) != 0)
        return 2;
    uint32_t channels = B16(h + 12), height = B32(h + 14), width = B32(h + 18), depth = B16(h + 22),
             mode = B16(h + 24);
    if (channels < 1 || channels > 24 || height < 1 || height > 30000 || width < 1 || width > 30000) return 2;
    if (depth != 1 && depth != 8 && depth != 16) return 2;
    // Number of leading channels that make up the colour; the next one, if present, is taken as
    // alpha and later ones are not read.
    uint32_t colour;
    if (mode == 1 && (depth == 8 || depth == 16)) colour = 1;
    else if (mode == 2 && depth == 8 && channels == 1) colour = 1;
    else if (mode == 3 && (depth == 8 || depth == 16) && channels >= 3) colour = 3;
    else if (mode == 4 && (depth == 8 || depth == 16) && channels >= 4) colour = 4;
    else return 2;
    bool alpha = channels > colour;

    uint8_t palette[768];
    uint8_t n[4];
    if (!in.ReadExact(n, 4)) return 2;
    if (mode == 2) {
        if (B32(n) != 768 || !in.ReadExact(palette, 768)) return 2;
    } else if (!in.Skip(B32(n))) {
        return 2;
    }
    if (!SkipSection(in) || !SkipSection(in)) return 2;
    uint8_t c[2];
    if (!in.ReadExact(c, 2)) return 2;
    int compression = static_cast<int>(B16(c));
    if (compression != 0 && compression != 1) return 2;
    // Skips the table of packed row lengths, two bytes per row and channel. It is not needed,
    // since UnpackRow stops by the unpacked size.
    if (compression == 1 && !in.Skip(static_cast<int64_t>(channels) * height * 2)) return 2;

    if (!image.CreateSized(static_cast<int>(width), static_cast<int>(height), alpha ? kPixelBGRA32 : kPixelBGR24))
        return 2;
    request.bitsPerPixel = static_cast<int>(depth * channels);
    if (!progress.Start()) return 1;

    int bytes = depth == 16 ? 2 : 1;
    int64_t rowSize = static_cast<int64_t>(width) * bytes;
    uint8_t* row = static_cast<uint8_t*>(LAllocChecked(static_cast<uint64_t>(rowSize)));
    if (!row) return 2;
    int step = alpha ? 4 : 3;
    uint32_t used = colour + (alpha ? 1 : 0);
    int result = 0;
    // The order of the channels matters for mode 4: its fourth pass scales the colours that the
    // first three have stored.
    for (uint32_t ch = 0; ch < used && result == 0; ch++) {
        for (uint32_t y = 0; y < height; y++) {
            bool ok = compression == 0 ? in.ReadExact(row, rowSize) : UnpackRow(in, row, rowSize);
            if (!ok) {
                result = 2;
                break;
            }
            uint8_t* d = image.GetRow(static_cast<int>(y));
            for (uint32_t x = 0; x < width; x++, d += step) {
                uint8_t v = row[x * bytes];  // 16-bit samples keep their high byte
                if (ch == colour) {
                    d[3] = v;
                } else if (mode == 1) {
                    d[0] = d[1] = d[2] = v;
                } else if (mode == 2) {
                    // The palette is three tables of 256 bytes, all reds, then all greens, then
                    // all blues.
                    d[2] = palette[v];
                    d[1] = palette[256 + v];
                    d[0] = palette[512 + v];
                } else if (ch < 3) {
                    d[2 - ch] = v;  // red, green, blue (cyan, magenta, yellow as ink-free values)
                } else {
                    // Integer form of v * d / 255 without a division: 255 and 255 give 255, 128
                    // and 128 give 64.
                    for (int i = 0; i < 3; i++) d[i] = static_cast<uint8_t>((v * d[i] * 257 + 255) >> 16);
                }
            }
            // Progress counts rows over all used channels: row 49 of channel 1, with 3 channels of
            // 100 rows, is 150 / 300 = 0.5.
            double done = (static_cast<double>(ch) * height + y + 1) / (static_cast<double>(used) * height);
            if (!progress.Report(done)) {
                result = 1;
                break;
            }
        }
    }
    LFreeChecked(row);
    return result;
}
