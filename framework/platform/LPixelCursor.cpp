#include "framework/platform/LPixelCursor.h"

LPixelCursor::LPixelCursor(LPixelImage& image, int order) {
    Set(image, order, 0, 0, image.width, image.height);
}

LPixelCursor::LPixelCursor(LPixelImage& image, int order, int x, int y, int width, int height) {
    Set(image, order, x, y, width, height);
}

void LPixelCursor::Set(LPixelImage& image, int order, int x, int y, int w, int h) {
    if (!image.IsValid() || order < 0 || order > 7 || x < 0 || y < 0 || w <= 0 || h <= 0 ||
        static_cast<int64_t>(x) + w > image.width || static_cast<int64_t>(y) + h > image.height ||
        static_cast<int64_t>(h) * image.rowBytes > 0x7FFFFFFE || image.format == kPixel4Bit)
        return;
    int64_t e = LPixelFormatBytesPerPixel(image.format);
    int64_t r = image.rowBytes;
    uint8_t* base = image.GetPixels() + y * r + x * e;
    uint8_t* topRight = base + (w - 1) * e;
    uint8_t* bottomLeft = base + (h - 1) * r;
    uint8_t* bottomRight = bottomLeft + (w - 1) * e;
    struct Walk {
        int64_t pixel, line;
        int length;
        uint8_t* first;
    };
    const Walk walks[8] = {
        {e, r, w, base},         {r, -e, h, topRight},  {-e, -r, w, bottomRight}, {-r, e, h, bottomLeft},
        {r, e, h, base},         {e, -r, w, bottomLeft}, {-r, -e, h, bottomRight}, {-e, r, w, topRight},
    };
    const Walk& walk = walks[order];
    m_pixelStep = walk.pixel;
    m_lineStep = walk.line;
    m_lineLength = walk.length;
    m_lineAdjust = m_lineStep - m_pixelStep * m_lineLength;
    m_first = m_current = walk.first;
    m_count = static_cast<int64_t>(w) * h;
    m_reader = LPixelFormatReader(image.format);
    m_writer = LPixelFormatWriter(image.format);
}

bool LPixelCursor::Next() {
    if (m_done + 1 >= m_count) {
        m_done = m_count;
        return false;
    }
    m_done++;
    if (++m_inLine == m_lineLength) {
        // From the last pixel of a line straight to the first of the next, so the
        // pointer never leaves the image.
        m_inLine = 0;
        m_current += m_lineAdjust + m_pixelStep;
    } else {
        m_current += m_pixelStep;
    }
    return true;
}
