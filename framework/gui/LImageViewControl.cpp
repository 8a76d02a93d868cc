#include "framework/gui/LImageViewControl.h"

#include <cstring>

#include "framework/platform/LPaintContext.h"

LImageViewControl::~LImageViewControl() {
    m_image.Clear();
    Detach();
}

void LImageViewControl::SetImage(const LPixelImage& image) {
    m_image.Clear();
    if (image.IsValid() && image.HasPixels()) {
        if (m_image.Copy(image) && m_image.HasPixels() && m_image.rowBytes == image.rowBytes)
            memcpy(m_image.GetPixels(), image.GetPixelsConst(), size_t(image.rowBytes) * size_t(image.height));
        else
            m_image.Clear();
    }
    Redraw();
}

void LImageViewControl::Redraw() {
    if (GetView()) Invalidate();
}

void LImageViewControl::Paint(LPaintContext& context) {
    // Without an image nothing is drawn, so what lies behind the control shows: clearing
    // the area would punch a black hole into a window without an alpha channel.
    if (m_image.IsValid() && m_image.HasPixels())
        context.DrawImageFlipped(m_image, 0, 0, float(GetWidth()), float(GetHeight()), 1.0f);
}
