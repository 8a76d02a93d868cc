#pragma once
// Walks the pixels of an image (or a rectangle of it) in one of eight orders and reads
// and writes canonical 0xAARRGGBB values. Decoders use it to store rows that arrive
// bottom-up or right-to-left.
//   0 as stored            4 transposed
//   1 columns from right   5 flipped vertically
//   2 rotated 180          6 columns from right, bottom to top
//   3 columns bottom-up    7 flipped horizontally
#include <cstdint>

#include "framework/platform/LPixelImage.h"

class LPixelCursor {
public:
    LPixelCursor(LPixelImage& image, int order);
    LPixelCursor(LPixelImage& image, int order, int x, int y, int width, int height);

    bool IsEmpty() const { return m_count == 0; }

    uint32_t Read() const { return m_reader(m_current); }
    void Write(uint32_t argb) { m_writer(m_current, argb); }
    uint8_t* Current() { return m_current; }
    // Moves to the next pixel in the walk order; false after the last one.
    bool Next();

private:
    void Set(LPixelImage& image, int order, int x, int y, int width, int height);

    int64_t m_count = 0;
    int64_t m_done = 0;
    int m_lineLength = 0;
    int m_inLine = 0;
    int64_t m_pixelStep = 0;
    int64_t m_lineStep = 0;
    int64_t m_lineAdjust = 0;
    uint8_t* m_current = nullptr;
    uint8_t* m_first = nullptr;
    LPixelReader m_reader = nullptr;
    LPixelWriter m_writer = nullptr;
};
