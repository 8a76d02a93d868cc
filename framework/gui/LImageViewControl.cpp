#include "framework/gui/LImageViewControl.h"

#include <cairo.h>

#include <cmath>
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
    if (m_image.IsValid() && m_image.HasPixels()) {
        context.DrawImageFlipped(m_image, 0, 0, float(GetWidth()), float(GetHeight()), 1.0f);
        return;
    }
    // Only the area is cleared: asking for another display from here would repaint
    // without end.
    cairo_t* cr = context.GetCairo();
    if (!cr) return;
    cairo_save(cr);
    cairo_rectangle(cr, std::trunc(context.rectX), std::trunc(context.rectY), std::trunc(context.rectWidth),
                    std::trunc(context.rectHeight));
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
}
