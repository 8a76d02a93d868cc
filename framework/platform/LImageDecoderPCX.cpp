/*
 * Decodes a PCX picture into a 24-bit BGR image. The 128-byte header is checked first, then scan
 * lines are pulled through a run-length reader whose state outlives a single line. Images with one
 * 8-bit plane get a second pass, because their palette follows the pixels: the first pass parks
 * each index in the target and the second replaces it with a colour. The result is 0 on success, 1
 * when a progress call returns false and 2 for bad input or a failed allocation.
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

// Run-length input of a PCX file; runs may cross line ends.
struct PcxRuns {
    LImageByteSource& in;
    bool encoded;
    // Copies of value still owed from the last run; they are handed out before another byte is
    // read.
    int pending = 0;
    uint8_t value = 0;

    bool Next(uint8_t& out) {
        if (pending > 0) {
            pending--;
            out = value;
            return true;
        }
        uint8_t b;
        if (!in.ReadExact(&b, 1)) return false;
        // The low six bits are the count: 0xC5 0x07 means five 7s, one returned now and four left
        // pending. A literal of 192 or more must therefore be stored as a run itself.
        if (encoded && b >= 192) {
            int count = b & 63;
            if (!in.ReadExact(&value, 1)) return false;
            if (count == 0) return Next(out);
            pending = count - 1;
            out = value;
            return true;
        }
        out = b;
        return true;
    }
};

inline int U16(const uint8_t* p) { return p[0] | (p[1] << 8); }

}  // namespace

int LImageDecodePCX(LTaskMonitor& monitor, LImageDecodeRequest& request) {
    LImageDecodeProgress progress(monitor, "PCX");
    LImageByteSource& in = *request.reader;
    LPixelImage& image = *request.target;
    uint8_t h[128];
    if (!in.ReadExact(h, 128)) return 2;
    int version = h[1], bits = h[3], planes = h[65];
    int xmin = U16(h + 4), ymin = U16(h + 6), xmax = U16(h + 8), ymax = U16(h + 10);
    int bytesPerLine = U16(h + 66);
    if (version == 1 || version > 5 || (bits != 1 && bits != 8) || xmax < xmin || ymax < ymin) return 2;
    int width = xmax - xmin + 1, height = ymax - ymin + 1;
    // Nine pixels need (9 + 7) / 8 = 2 bytes. These two checks keep the pixel loop inside the line
    // buffer.
    if (bits == 1 && (planes != 1 || bytesPerLine < (width + 7) / 8)) return 2;
    if (bits == 8 && ((planes != 1 && planes != 3) || bytesPerLine < width)) return 2;
    if (!image.CreateSized(width, height, kPixelBGR24)) return 2;
    // Dots per inch become dots per metre: 300 gives 11811.
    image.resolutionX = static_cast<int>(U16(h + 12) / 0.0254);
    image.resolutionY = static_cast<int>(U16(h + 14) / 0.0254);
    request.bitsPerPixel = bits * planes;
    if (!progress.Start()) return 1;

    int64_t lineBytes = static_cast<int64_t>(bytesPerLine) * planes;
    uint8_t* line = static_cast<uint8_t*>(LAllocChecked(static_cast<uint64_t>(lineBytes)));
    if (!line) return 2;
    PcxRuns runs{in, h[2] != 0};
    int result = 0;
    for (int y = 0; y < height && result == 0; y++) {
        // Reads the padding too; the planes of a line follow each other, bytesPerLine apart.
        for (int64_t i = 0; i < lineBytes; i++)
            if (!runs.Next(line[i])) {
                result = 2;
                break;
            }
        if (result) break;
        uint8_t* d = image.GetRow(y);
        for (int x = 0; x < width; x++, d += 3) {
            if (bits == 1) {
                uint8_t v = (line[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
                d[0] = d[1] = d[2] = v;
            } else if (planes == 3) {
                d[2] = line[x];
                d[1] = line[bytesPerLine + x];
                d[0] = line[2 * bytesPerLine + x];
            } else {
                d[0] = line[x];  // index, replaced once the palette is read
            }
        }
        if (!progress.Report(static_cast<double>(y + 1) / height)) result = 1;
    }
    LFreeChecked(line);
    if (result) return result;
    // Copies left over after the last row mean that the data does not fit the header's size.
    if (runs.pending > 0) return 2;
    if (bits == 8 && planes == 1) {
        uint8_t marker;
        uint8_t palette[768];
        if (!in.ReadExact(&marker, 1) || marker != 12 || !in.ReadExact(palette, 768)) return 2;
        for (int y = 0; y < height; y++) {
            uint8_t* d = image.GetRow(y);
            for (int x = 0; x < width; x++, d += 3) {
                // The colour's address is taken before d[0], which holds the index, is
                // overwritten.
                const uint8_t* c = palette + d[0] * 3;
                d[0] = c[2];
                d[1] = c[1];
                d[2] = c[0];
            }
        }
    }
    return 0;
}
