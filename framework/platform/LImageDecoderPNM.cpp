/*
 * Decodes the six PNM kinds, text and binary bitmaps, grey maps and colour maps, into a 24-bit BGR
 * image. The header's numbers give the size and, except for bitmaps, the largest sample value. A
 * switch on the kind then reads each pixel, and grey and colour samples are scaled to 0..255. The
 * result is 0 on success, 1 on a stop request and 2 on bad input.
 */
#include "framework/core/LFileLock.h"
#include "framework/core/LMemory.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"
#include "framework/platform/LImageDecoder.h"
#include "framework/platform/LPixelImage.h"

namespace {

// Holds no buffer of its own, so text parsing and direct binary reads of the same source stay in
// step.
struct PnmInput {
    LImageByteSource& in;
    bool Byte(uint8_t& b) { return in.ReadExact(&b, 1); }

    // A decimal number after white space (bytes below 33) and '#' comments; the white
    // space byte that ends it is consumed. A number must end in white space, so a file
    // cut inside its last number fails instead of loading a wrong value. Numbers above
    // 0x7FFFFFFF fail.
    bool Number(uint32_t& value, bool comments) {
        uint8_t b;
        for (;;) {
            if (!Byte(b)) return false;
            if (b < 33) continue;
            // When comments are off, as in pixel data, a '#' goes on to the digit test and fails.
            if (b == '#' && comments) {
                do
                    if (!Byte(b)) return false;
                while (b != '\n' && b != '\r');
                continue;
            }
            break;
        }
        if (b < '0' || b > '9') return false;
        uint64_t v = 0;
        while (b >= '0' && b <= '9') {
            v = v * 10 + (b - '0');
            // Testing after each digit also keeps v far from overflowing 64 bits.
            if (v > 0x7FFFFFFF) return false;
            if (!Byte(b)) return false;
        }
        if (b >= 33) return false;
        value = static_cast<uint32_t>(v);
        return true;
    }
};

// Maps 0..maximum onto 0..255, rounding down: 100 of 200 gives 127. The maximum must not be 0,
// which the decoder refuses before reading pixels.
inline uint8_t Scale(uint32_t sample, uint32_t maximum) {
    uint32_t v = sample * 255u / maximum;
    return static_cast<uint8_t>(v > 255 ? 255 : v);
}

}  // namespace

int LImageDecodePNM(LTaskMonitor& monitor, LImageDecodeRequest& request) {
    LImageDecodeProgress progress(monitor, "PNM");
    LPixelImage& image = *request.target;
    PnmInput in{*request.reader};
    uint8_t magic[2];
    if (!request.reader->ReadExact(magic, 2) || magic[0] != 'P' || magic[1] < '1' || magic[1] > '6') return 2;
    int kind = magic[1] - '0';
    uint32_t width, height, maximum = 1;
    if (!in.Number(width, true) || !in.Number(height, true)) return 2;
    if (kind != 1 && kind != 4 && (!in.Number(maximum, true) || maximum > 65535 || maximum == 0)) return 2;
    if (!image.CreateSized(static_cast<int>(width), static_cast<int>(height), kPixelBGR24)) return 2;
    // Binary samples then take two bytes, high byte first: 0x01 0x02 is 258.
    bool wide = maximum > 255;
    request.bitsPerPixel = (kind == 1 || kind == 4) ? 1 : (kind == 2 || kind == 5) ? (wide ? 16 : 8) : (wide ? 48 : 24);
    if (!progress.Start()) return 1;
    // Rounded up so that there are at most 100 reports: 250 rows give 3, a report every third row.
    // It is 0 for a height of 0, but then the loop that divides by it does not run.
    uint32_t every = (height + 99) / 100;
    LImageByteSource& raw = *request.reader;
    for (uint32_t y = 0; y < height; y++) {
        uint8_t* d = image.GetRow(static_cast<int>(y));
        uint8_t bits = 0;
        for (uint32_t x = 0; x < width; x++, d += 3) {
            uint32_t s[3];
            switch (kind) {
            case 1: {
                uint8_t b;
                // Text bitmap digits may touch, as in 0110, so they are read byte by byte and not
                // with Number, which would take them as one value.
                do
                    if (!in.Byte(b)) return 2;
                while (b < 33);
                if (b != '0' && b != '1') return 2;
                d[0] = d[1] = d[2] = b == '0' ? 255 : 0;
                continue;
            }
            case 4:
                // x restarts at 0 on each row, so every row begins with a fresh byte and unused
                // bits are dropped: 10 pixels take two bytes and leave 6 bits unread.
                if (x % 8 == 0 && !in.Byte(bits)) return 2;
                d[0] = d[1] = d[2] = (bits & (0x80 >> (x % 8))) ? 0 : 255;
                continue;
            case 2:
                if (!in.Number(s[0], false)) return 2;
                d[0] = d[1] = d[2] = Scale(s[0], maximum);
                continue;
            case 3:
                for (int c = 0; c < 3; c++)
                    if (!in.Number(s[c], false)) return 2;
                break;
            default: {
                int n = kind == 5 ? 1 : 3;
                uint8_t b[6];
                if (!raw.ReadExact(b, n * (wide ? 2 : 1))) return 2;
                for (int c = 0; c < n; c++) s[c] = wide ? (b[2 * c] << 8) | b[2 * c + 1] : b[c];
                if (n == 1) {
                    d[0] = d[1] = d[2] = Scale(s[0], maximum);
                    continue;
                }
            }
            }
            // Just the three-sample kinds arrive here, the others having moved on with continue.
            // Samples come as red, green, blue and are stored in reverse.
            d[2] = Scale(s[0], maximum);
            d[1] = Scale(s[1], maximum);
            d[0] = Scale(s[2], maximum);
        }
        if ((y + 1) % every == 0) {
            monitor.SetProgress(static_cast<double>(y + 1) / height);
            if (monitor.IsStopRequested()) return 1;
        }
    }
    return 0;
}
