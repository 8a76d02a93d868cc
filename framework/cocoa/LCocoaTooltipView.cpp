/*
 * Measures and paints a tip's content through one Pango layout, so the size given out and the text
 * drawn wrap alike. Sizes build up in steps: the text, then its margins, then the arrow on a given
 * side. Painting places the same text area by the current arrow side, so that side has to be set
 * before the size is asked for and kept until the paint. Without text the size is zero and nothing
 * is painted.
 */
#include "framework/cocoa/LCocoaTooltipView.h"

#include <gtk/gtk.h>

#include <cmath>

#include "framework/core/LUtf.h"
#include "framework/gui/LTooltipGeometry.h"

namespace {
// Tips use a smaller face than the window text.
const char kTipFont[] = "IPAexGothic 9";
}  // namespace

LCocoaTooltipView::LCocoaTooltipView(bool bubble)
    : m_bubble(bubble),
      m_arrowSide(bubble ? 1 : 0),
      m_arrowSize(bubble ? 7 : 0),
      m_textMargin(bubble ? 5 : 2),
      m_cornerRadius(bubble ? 3 : 0) {
    // The default font map belongs to Pango and is not released here, unlike the context and the
    // font description below.
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    m_layout = pango_layout_new(context);
    // The layout holds its own reference to the context.
    g_object_unref(context);
    PangoFontDescription* font = pango_font_description_from_string(kTipFont);
    pango_layout_set_font_description(m_layout, font);
    pango_font_description_free(font);
    pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(m_layout, PANGO_ALIGN_LEFT);
}

LCocoaTooltipView::~LCocoaTooltipView() { g_object_unref(m_layout); }

void LCocoaTooltipView::SetText(const char* utf8) {
    // Null skips this early return and is stored as empty text, which clears the tip.
    if (utf8 && strcmp(utf8, m_text.GetText() ? m_text.GetText() : "") == 0) return;
    LMakeValidUtf8(m_text, utf8 ? utf8 : "");
    pango_layout_set_text(m_layout, m_text.GetText() ? m_text.GetText() : "", -1);
}

void LCocoaTooltipView::SizeText(float* width, float* height) const {
    *width = *height = 0;
    if (!HasText()) return;
    // Pango counts in 1/1024 of a unit, so 290 becomes 296960. This is only the wrap limit:
    // shorter text reports its own smaller width.
    pango_layout_set_width(m_layout, int(m_maxTextWidth * PANGO_SCALE));
    PangoRectangle logical;
    pango_layout_get_pixel_extents(m_layout, nullptr, &logical);
    *width = float(logical.width);
    *height = float(logical.height);
}

void LCocoaTooltipView::SizeTextContainer(float* width, float* height) const {
    SizeText(width, height);
    *width += 2 * m_textMargin;
    *height += 2 * m_textMargin;
}

// Takes the side as an argument, so a caller can compare sides without changing the current one.
void LCocoaTooltipView::GetSizeWithArrow(int side, float* width, float* height) const {
    float w, h;
    SizeTextContainer(&w, &h);
    LTooltipSizeWithArrow(side, w, h, m_arrowSize, width, height);
}

void LCocoaTooltipView::GetSize(float* width, float* height) const {
    // The container keeps its margins even around empty text (10 x 10 for a bubble), so the empty
    // case has to be caught here.
    if (!HasText()) {
        *width = *height = 0;
        return;
    }
    GetSizeWithArrow(m_arrowSide, width, height);
}

void LCocoaTooltipView::GetTextOrigin(float* x, float* y) const {
    // Only an arrow above or to the left pushes the text area away from the view's origin, by 7 in
    // a bubble. For the other sides the extra room lies below or to the right.
    float a = m_arrowSize;
    switch (m_arrowSide) {
    case 1: case 2: *x = 0; *y = a; break;
    case 3: *x = a; *y = a; break;
    case 6: case 7: *x = a; *y = 0; break;
    default: *x = 0; *y = 0; break;
    }
}

// The box comes from the text area and the arrow tip from width and height, so these should be the
// size GetSize reports. With a 60 x 24 text area and side 1 the outline runs from (0.5, 7.5) to
// (59.5, 30.5).
void LCocoaTooltipView::Draw(cairo_t* cr, float width, float height) const {
    if (!HasText()) return;
    float tx, ty, tw, th;
    GetTextOrigin(&tx, &ty);
    SizeTextContainer(&tw, &th);
    // The outline runs through pixel centres.
    const double left = tx + 0.5, top = ty + 0.5, right = left + tw - 1, bottom = top + th - 1;
    const double r = m_cornerRadius;
    cairo_new_path(cr);
    // Cairo joins each arc to the end of the one before with a straight line, which draws the
    // edges between the corners.
    if (r > 0) {
        cairo_arc(cr, right - r, top + r, r, -M_PI / 2, 0);
        cairo_arc(cr, right - r, bottom - r, r, 0, M_PI / 2);
        cairo_arc(cr, left + r, bottom - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, left + r, top + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    } else {
        cairo_rectangle(cr, left, top, right - left, bottom - top);
    }
    if (m_bubble && m_arrowSide >= 1 && m_arrowSide <= 8) {
        const double a = m_arrowSize, mx = (left + right) / 2, my = (top + bottom) / 2;
        const double D[4] = {0, 0, width, height};  // left, top, right, bottom of the view
        // Base corner, tip, base corner. In the 60 x 24 example side 1 gives (23, 7.5), (30, 0)
        // and (37, 7.5).
        double p[3][2];
        switch (m_arrowSide) {
        case 1: p[0][0] = mx - a; p[0][1] = top; p[1][0] = mx; p[1][1] = D[1]; p[2][0] = mx + a; p[2][1] = top; break;
        case 2: p[0][0] = right - a; p[0][1] = top; p[1][0] = D[2]; p[1][1] = D[1]; p[2][0] = right; p[2][1] = top + a; break;
        case 3: p[0][0] = left; p[0][1] = top + a; p[1][0] = D[0]; p[1][1] = D[1]; p[2][0] = left + a; p[2][1] = top; break;
        case 4: p[0][0] = mx - a; p[0][1] = bottom; p[1][0] = mx; p[1][1] = D[3]; p[2][0] = mx + a; p[2][1] = bottom; break;
        case 5: p[0][0] = right; p[0][1] = bottom - a; p[1][0] = D[2]; p[1][1] = D[3]; p[2][0] = right - a; p[2][1] = bottom; break;
        case 6: p[0][0] = left + a; p[0][1] = bottom; p[1][0] = D[0]; p[1][1] = D[3]; p[2][0] = left; p[2][1] = bottom - a; break;
        case 7: p[0][0] = left; p[0][1] = my - a; p[1][0] = D[0]; p[1][1] = my; p[2][0] = left; p[2][1] = my + a; break;
        default: p[0][0] = right; p[0][1] = my - a; p[1][0] = D[2]; p[1][1] = my; p[2][0] = right; p[2][1] = my + a; break;
        }
        cairo_move_to(cr, p[0][0], p[0][1]);
        cairo_line_to(cr, p[1][0], p[1][1]);
        cairo_line_to(cr, p[2][0], p[2][1]);
    }
    const double grey = 235.0 / 255.0;
    cairo_set_source_rgb(cr, grey, grey, grey);
    // Keeps the path, so the stroke below follows the outline just filled.
    cairo_fill_preserve(cr);
    // The platform's control shadow grey.
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, tx + m_textMargin, ty + m_textMargin);
    pango_layout_set_width(m_layout, int(m_maxTextWidth * PANGO_SCALE));
    pango_cairo_show_layout(cr, m_layout);
}
