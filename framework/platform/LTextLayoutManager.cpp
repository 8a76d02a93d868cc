#include "framework/platform/LTextLayoutManager.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <limits>

#include "framework/platform/LPaintContext.h"

namespace {

PangoAlignment AlignmentFor(int hAlign) {
    switch (hAlign) {
    case kTextAlignCentre: return PANGO_ALIGN_CENTER;
    case kTextAlignRight: return PANGO_ALIGN_RIGHT;
    default: return PANGO_ALIGN_LEFT;
    }
}

bool IsNatural(int hAlign) { return hAlign < kTextAlignLeft || hAlign > kTextAlignRight; }

}  // namespace

LTextLayoutManager::LTextLayoutManager(LPaintContext* context) : m_context(context) {}

LTextLayoutManager::~LTextLayoutManager() {
    if (m_layout) g_object_unref(m_layout);
}

bool LTextLayoutManager::Prepare(const char* text, const LDrawTextFormat& format, double boxWidth, double boxHeight,
                                 bool bounded) {
    PangoContext* pango = m_context->GetPangoContext();
    if (!m_layout) m_layout = pango_layout_new(pango);
    // Follow the target's font options (set once per target by the paint context).
    pango_layout_context_changed(m_layout);

    const LGuiFont& font = m_context->font;
    pango_layout_set_font_description(m_layout, font.GetDescription());
    PangoAttrList* attrs = pango_attr_list_new();
    if (font.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.strikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(m_layout, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_text(m_layout, text, -1);

    // Natural alignment follows each paragraph's direction; explicit left and right
    // must not be mirrored for right-to-left text.
    bool natural = IsNatural(format.hAlign);
    pango_layout_set_auto_dir(m_layout, natural);
    pango_layout_set_alignment(m_layout, natural ? PANGO_ALIGN_LEFT : AlignmentFor(format.hAlign));

    int width = -1;
    int height = -1;
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    PangoWrapMode wrapMode = PANGO_WRAP_WORD_CHAR;
    int pangoWidth = bounded ? int(std::lround(boxWidth * PANGO_SCALE)) : -1;
    if (format.wrap) {
        switch (format.lineBreak) {
        case kTextBreakTruncateTail:
            // Lines that do not fit the box are dropped and the last one ends in "…".
            width = pangoWidth;
            ellipsize = PANGO_ELLIPSIZE_END;
            if (bounded) height = int(std::lround(boxHeight * PANGO_SCALE));
            break;
        case kTextBreakWord: width = pangoWidth; break;
        case kTextBreakChar:
            width = pangoWidth;
            wrapMode = PANGO_WRAP_CHAR;
            break;
        default: break;  // clipped, not wrapped
        }
    } else if (format.lineBreak == kTextBreakTruncateTail) {
        width = pangoWidth;
        ellipsize = PANGO_ELLIPSIZE_END;
        height = -1;  // one line per paragraph
    }
    pango_layout_set_wrap(m_layout, wrapMode);
    pango_layout_set_ellipsize(m_layout, ellipsize);
    pango_layout_set_width(m_layout, width);
    pango_layout_set_height(m_layout, height);
    return width >= 0;
}

void LTextLayoutManager::MeasurePrepared(double* width, double* height) {
    PangoRectangle logical;
    pango_layout_get_extents(m_layout, nullptr, &logical);
    *width = double(logical.width) / PANGO_SCALE;
    *height = double(logical.height) / PANGO_SCALE;
}

void LTextLayoutManager::Measure(const char* text, const LDrawTextFormat& format, const LBoundingBox2T<float>& box,
                                 double* width, double* height) {
    double w = box.Width(), h = box.Height();
    bool bounded = w > 0 && h > 0;
    Prepare(text, format, w, h, bounded);
    MeasurePrepared(width, height);
}

void LTextLayoutManager::Draw(const char* text, const LDrawTextFormat& format, const LBoundingBox2T<float>& box,
                              bool) {
    cairo_t* cr = m_context->GetCairo();
    if (!cr) return;
    double boxWidth = box.Width(), boxHeight = box.Height();
    bool positioned = Prepare(text, format, boxWidth, boxHeight, true);
    double usedWidth, usedHeight;
    MeasurePrepared(&usedWidth, &usedHeight);

    double offset = 0;
    if (format.vAlign == kTextAlignBottom)
        offset = boxHeight - usedHeight;
    else if (format.vAlign == kTextAlignMiddle)
        offset = (boxHeight - usedHeight) * 0.5;

    cairo_save(cr);
    if (!positioned && format.lineBreak != kTextBreakTruncateTail) {
        // Lines that are neither wrapped nor truncated are clipped at the box's sides.
        cairo_rectangle(cr, box.left, -1e7, boxWidth, 2e7);
        cairo_clip(cr);
    }
    const LGuiColorAlpha& colour = m_context->textColor;
    cairo_set_source_rgba(cr, LRGBColor::Unit(colour.rgb.red), LRGBColor::Unit(colour.rgb.green),
                          LRGBColor::Unit(colour.rgb.blue), colour.alpha / 255.0 * m_context->alpha);
    bool outline = m_context->outlineText;
    double top = box.top + offset;

    auto showLine = [&](PangoLayoutLine* line, double x, double baseline) {
        cairo_move_to(cr, x, baseline);
        if (outline)
            pango_cairo_layout_line_path(cr, line);
        else
            pango_cairo_show_layout_line(cr, line);
    };

    // Each line at its baseline; without a layout width Pango does not align lines,
    // so they are placed in the box here.
    PangoLayoutIter* iter = pango_layout_get_iter(m_layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        double baseline = top + double(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
        double x = box.left;
        if (positioned) {
            x += double(logical.x) / PANGO_SCALE;
        } else {
            double slack = boxWidth - double(logical.width) / PANGO_SCALE;
            int align = format.hAlign;
            if (IsNatural(align))
                align = pango_layout_line_get_resolved_direction(line) == PANGO_DIRECTION_RTL ? kTextAlignRight
                                                                                                : kTextAlignLeft;
            if (align == kTextAlignRight) x += slack;
            if (align == kTextAlignCentre) x += slack * 0.5;
        }
        showLine(line, x, baseline);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);

    if (outline) {
        // The outline width is a percentage of the font size, as a stroke attribute is.
        cairo_fill_preserve(cr);
        const LGuiColorAlpha& pen = m_context->penColor;
        cairo_set_source_rgba(cr, LRGBColor::Unit(pen.rgb.red), LRGBColor::Unit(pen.rgb.green),
                              LRGBColor::Unit(pen.rgb.blue), pen.alpha / 255.0 * m_context->alpha);
        cairo_set_line_width(cr, std::fabs(m_context->lineWidth) / 100.0 * m_context->font.GetPointSize());
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}
