/*
 * Decodes a WBMP picture into 24-bit pixels. The header is read first (type, fixed byte, width,
 * height), then one packed row of bits at a time is unpacked into the target image. The result is
 * 0 when done, 1 when the progress object asks to stop, and 2 for bad data or a failed allocation.
 */
#include "framework/core/LFileLock.h"
#include "framework/core/LMemory.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"
#include "framework/platform/LImageDecoder.h"
#include "framework/platform/LPixelImage.h"

// 7 bits per byte, high bit = more follow; at most 31 bits.
static bool ReadMultiByte(LImageByteSource& in, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 5; i++) {
        uint8_t b;
        if (!in.ReadExact(&b, 1)) return false;
        // Checked before the shift: with at most 0xFFFFFF held here, 7 more bits stay within
        // 0x7FFFFFFF, so both sizes fit an int. Bytes 0x81 0x00 give 1, then 1 * 128 + 0 = 128.
        if (value > (0x7FFFFFFFu >> 7)) return false;
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return false;
}

int LImageDecodeWBMP(LTaskMonitor& monitor, LImageDecodeRequest& request) {
    LImageDecodeProgress progress(monitor, "WBMP");
    LImageByteSource& in = *request.reader;
    LPixelImage& image = *request.target;
    uint32_t type, width, height;
    uint8_t fixed;
    if (!ReadMultiByte(in, type) || type != 0) return 2;
    if (!in.ReadExact(&fixed, 1) || fixed != 0) return 2;
    if (!ReadMultiByte(in, width) || !ReadMultiByte(in, height)) return 2;
    if (!image.CreateSized(static_cast<int>(width), static_cast<int>(height), kPixelBGR24)) return 2;
    request.bitsPerPixel = 2;
    if (!progress.Start()) return 1;
    // Rows are padded to whole bytes: a width of 10 takes 2.
    int64_t rowBytes = (static_cast<int64_t>(width) + 7) / 8;
    uint8_t* row = static_cast<uint8_t*>(LAllocChecked(static_cast<uint64_t>(rowBytes)));
    if (!row) return 2;
    int result = 0;
    for (uint32_t y = 0; y < height; y++) {
        if (!in.ReadExact(row, rowBytes)) {
            result = 2;
            break;
        }
        uint8_t* d = image.GetRow(static_cast<int>(y));
        // The leftmost pixel is the highest bit: x = 9 reads row[1] with mask 0x40. A set bit
        // becomes white.
        for (uint32_t x = 0; x < width; x++, d += 3) d[0] = d[1] = d[2] = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
        if (!progress.Report(static_cast<double>(y + 1) / height)) {
            result = 1;
            break;
        }
    }
    LFreeChecked(row);
    return result;
}
