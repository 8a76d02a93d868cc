/*
 * Turns a text and its format into a Pango layout, then reports its size or paints its lines.
 * Measure and Draw both go through Prepare, which boils the format down to LayoutOptions, hashes
 * these with the text and font, and searches one set of the paint context's LKeptLayouts before
 * filling a slot anew. The result stays in m_layout, so MeasurePrepared and the drawing loop are
 * valid only after Prepare. Draw then sends each line to the paint batch, or straight to cairo
 * when the text is outlined or clipped.
 */
#include "framework/platform/LTextLayoutManager.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "framework/platform/LKeptLayouts.h"
#include "framework/platform/LPaintBatch.h"
#include "framework/platform/LPaintContext.h"

namespace {

PangoAlignment AlignmentFor(int hAlign) {
    switch (hAlign) {
    case kTextAlignCentre: return PANGO_ALIGN_CENTER;
    case kTextAlignRight: return PANGO_ALIGN_RIGHT;
    default: return PANGO_ALIGN_LEFT;
    }
}

// Values outside the range count as natural, which relies on kTextAlignCentre lying between the
// other two.
bool IsNatural(int hAlign) { return hAlign < kTextAlignLeft || hAlign > kTextAlignRight; }

// One FNV-1a step: the product wraps at 64 bits, and each step feeds the next, so the order of the
// Mix calls is part of the key.
uint64_t Mix(uint64_t hash, uint64_t value) { return (hash ^ value) * 0x100000001b3ull; }

// Mix carries a value's high bits only upwards; the slot is taken from the low ones.
uint64_t Spread(uint64_t hash) {
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

// Reads the bytes as unsigned so that UTF-8 bytes above 0x7f are not sign-extended into the high
// bits of the hash.
uint64_t TextHash(const char* text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) hash = Mix(hash, *p);
    return hash;
}

// What Pango is told about a text besides the text and its font.
struct LayoutOptions {
    bool natural = false;
    PangoAlignment alignment = PANGO_ALIGN_LEFT;
    PangoWrapMode wrap = PANGO_WRAP_WORD_CHAR;
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    // In Pango units, with -1 for no width: lines then neither wrap, ellipsize nor align.
    int width = -1;
    int height = -1;
};

LayoutOptions OptionsFor(const LDrawTextFormat& format, double boxWidth, double boxHeight, bool bounded) {
    LayoutOptions o;
    // Natural alignment follows each paragraph's direction; explicit left and right
    // must not be mirrored for right-to-left text.
    o.natural = IsNatural(format.hAlign);
    o.alignment = o.natural ? PANGO_ALIGN_LEFT : AlignmentFor(format.hAlign);
    // Pango counts in 1/1024 units, so a box 100.5 wide becomes 102912.
    int pangoWidth = bounded ? int(std::lround(boxWidth * PANGO_SCALE)) : -1;
    if (format.wrap) {
        switch (format.lineBreak) {
        case kTextBreakTruncateTail:
            // Lines that do not fit the box are dropped and the last one ends in "…".
            o.width = pangoWidth;
            o.ellipsize = PANGO_ELLIPSIZE_END;
            // A positive height lets Pango show as many lines as fit; left at -1 it would end
            // every paragraph after one line.
            if (bounded) o.height = int(std::lround(boxHeight * PANGO_SCALE));
            break;
        case kTextBreakWord: o.width = pangoWidth; break;
        case kTextBreakChar:
            o.width = pangoWidth;
            o.wrap = PANGO_WRAP_CHAR;
            break;
        default: break;  // clipped, not wrapped
        }
    } else if (format.lineBreak == kTextBreakTruncateTail) {
        o.width = pangoWidth;
        o.ellipsize = PANGO_ELLIPSIZE_END;
        o.height = -1;  // one line per paragraph
    }
    return o;
}

// Compares the layout's own settings and text, since two different texts may share a hash. A null
// font on either side never matches, so such a text is laid out afresh. Underline and strike-out
// sit in the attribute list and are compared by Prepare from the slot instead.
bool LayoutMatches(PangoLayout* layout, const char* text, const PangoFontDescription* font,
                   const LayoutOptions& o) {
    const PangoFontDescription* kept = pango_layout_get_font_description(layout);
    return pango_layout_get_width(layout) == o.width && pango_layout_get_height(layout) == o.height &&
           pango_layout_get_wrap(layout) == o.wrap && pango_layout_get_ellipsize(layout) == o.ellipsize &&
           pango_layout_get_alignment(layout) == o.alignment && bool(pango_layout_get_auto_dir(layout)) == o.natural &&
           kept && font && pango_font_description_equal(kept, font) && strcmp(pango_layout_get_text(layout), text) == 0;
}

}  // namespace

LTextLayoutManager::LTextLayoutManager(LPaintContext* context) : m_context(context) {}

// Looks through the kWays slots of the set chosen by the hash and hands back a match as it is;
// otherwise it refills the slot that Victim picks. m_layout is only borrowed from the slot, so a
// later Prepare may overwrite the layout it points to.
bool LTextLayoutManager::Prepare(const char* text, const LDrawTextFormat& format, double boxWidth, double boxHeight,
                                 bool bounded) {
    PangoContext* pango = m_context->GetPangoContext();
    LKeptLayouts* kept = m_context->m_kept;

    const LGuiFont& font = m_context->font;
    const PangoFontDescription* description = font.GetDescription();
    LayoutOptions o = OptionsFor(format, boxWidth, boxHeight, bounded);
    uint64_t hash = TextHash(text);
    hash = Mix(hash, description ? pango_font_description_hash(description) : 0);
    // The casts through uint32_t keep a height of -1 from being sign-extended over the width in
    // the upper half.
    hash = Mix(hash, uint64_t(uint32_t(o.width)) << 32 | uint32_t(o.height));
    // Each option has bits of its own: centred, underlined text with word-or-character wrapping
    // and no ellipsis gives 0x01020002.
    hash = Mix(hash, uint64_t(o.alignment) << 24 | uint64_t(o.wrap) << 16 | uint64_t(o.ellipsize) << 8 |
                         uint64_t(o.natural) << 2 | uint64_t(font.underline) << 1 | uint64_t(font.strikeOut));
    hash = Spread(hash);
    LKeptLayouts::Slot* set = kept->SetFor(hash);
    for (int i = 0; i < LKeptLayouts::kWays; i++) {
        LKeptLayouts::Slot& s = set[i];
        if (s.valid && s.hash == hash && s.underline == font.underline && s.strikeOut == font.strikeOut &&
            LayoutMatches(s.layout, text, description, o)) {
            kept->Touch(&s);
            m_layout = s.layout;
            return o.width >= 0;
        }
    }

    LKeptLayouts::Slot& slot = *kept->Victim(set);
    kept->Touch(&slot);
    // A reused slot keeps its layout object, so every setting below must be written each time; one
    // skipped would carry over from the previous text.
    if (!slot.layout) slot.layout = pango_layout_new(pango);
    m_layout = slot.layout;
    // The slot still carries the old hash and flags, so it stays invalid until the new settings
    // and key are all in place.
    slot.valid = false;
    // Follow the target's font options (set once per target by the paint context).
    pango_layout_context_changed(m_layout);
    pango_layout_set_font_description(m_layout, description);
    // Set even when empty, which clears the underline or strike-out of the text that held the slot
    // before.
    PangoAttrList* attrs = pango_attr_list_new();
    if (font.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.strikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(m_layout, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_text(m_layout, text, -1);
    pango_layout_set_auto_dir(m_layout, o.natural);
    pango_layout_set_alignment(m_layout, o.alignment);
    pango_layout_set_wrap(m_layout, o.wrap);
    pango_layout_set_ellipsize(m_layout, o.ellipsize);
    pango_layout_set_width(m_layout, o.width);
    pango_layout_set_height(m_layout, o.height);
    slot.hash = hash;
    slot.underline = font.underline;
    slot.strikeOut = font.strikeOut;
    slot.valid = true;
    return o.width >= 0;
}

void LTextLayoutManager::MeasurePrepared(double* width, double* height) {
    // The logical rectangle covers line heights and advances rather than ink, so a text of spaces
    // still has a height. 1536 units come out as 1.5.
    PangoRectangle logical;
    pango_layout_get_extents(m_layout, nullptr, &logical);
    *width = double(logical.width) / PANGO_SCALE;
    *height = double(logical.height) / PANGO_SCALE;
}

void LTextLayoutManager::Measure(const char* text, const LDrawTextFormat& format, const LBoundingBox2T<float>& box,
                                 double* width, double* height) {
    double w = box.Width(), h = box.Height();
    // For a box with both sides positive the options equal those Draw computes, so the draw that
    // follows can find the measured layout among the kept ones.
    bool bounded = w > 0 && h > 0;
    Prepare(text, format, w, h, bounded);
    MeasurePrepared(width, height);
}

void LTextLayoutManager::Draw(const char* text, const LDrawTextFormat& format, const LBoundingBox2T<float>& box,
                              bool) {
    cairo_t* cr = m_context->m_cr;
    if (!cr) return;
    double boxWidth = box.Width(), boxHeight = box.Height();
    bool positioned = Prepare(text, format, boxWidth, boxHeight, true);
    double usedWidth, usedHeight;
    MeasurePrepared(&usedWidth, &usedHeight);

    // For a box 40 high and a text 30 high the offset is 10 at the bottom and 5 in the middle. A
    // taller text gives a negative offset and starts above the box.
    double offset = 0;
    if (format.vAlign == kTextAlignBottom)
        offset = boxHeight - usedHeight;
    else if (format.vAlign == kTextAlignMiddle)
        offset = (boxHeight - usedHeight) * 0.5;

    double rgba[4];
    m_context->SourceRgba(m_context->textColor, rgba);
    bool outline = m_context->outlineText;
    // Lines that are neither wrapped nor truncated are clipped at the box's sides.
    bool clipped = !positioned && format.lineBreak != kTextBreakTruncateTail;
    LPaintBatch* batch = outline || clipped ? nullptr : m_context->m_batch;
    if (!batch) {
        // Whatever was queued earlier must be drawn first, or it would later cover this text.
        m_context->Flush();
        cairo_save(cr);
        if (clipped) {
            // The rectangle is practically endless up and down, so lines above or below the box
            // still show.
            cairo_rectangle(cr, box.left, -1e7, boxWidth, 2e7);
            cairo_clip(cr);
        }
        cairo_set_source_rgba(cr, rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    double top = box.top + offset;

    auto showLine = [&](PangoLayoutLine* line, double x, double baseline) {
        if (batch) {
            if (batch->AddLayoutLine(cr, line, x, baseline, rgba)) return;
            // Pango draws what the batch cannot, after everything queued before it.
            m_context->Flush();
            cairo_save(cr);
            cairo_set_source_rgba(cr, rgba[0], rgba[1], rgba[2], rgba[3]);
            cairo_move_to(cr, x, baseline);
            pango_cairo_show_layout_line(cr, line);
            // The path is not part of what cairo_restore brings back, so the point set by
            // cairo_move_to is dropped here.
            cairo_new_path(cr);
            cairo_restore(cr);
            return;
        }
        cairo_move_to(cr, x, baseline);
        // Outlined lines only gather in the current path; the fill and stroke after the loop paint
        // them all at once.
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
            // logical.x already contains Pango's alignment within the layout width.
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
    // With a batch no cairo_save is left open and no path is pending, so the clean-up below must
    // not run.
    if (batch) return;

    if (outline) {
        // The outline width is a percentage of the font size, as a stroke attribute is.
        cairo_fill_preserve(cr);
        const LGuiColorAlpha& pen = m_context->penColor;
        cairo_set_source_rgba(cr, LRGBColor::Unit(pen.rgb.red), LRGBColor::Unit(pen.rgb.green),
                              LRGBColor::Unit(pen.rgb.blue), pen.alpha / 255.0 * m_context->alpha);
        // A lineWidth of 5 at 12 points strokes 0.6 wide; the sign of the percentage is dropped.
        cairo_set_line_width(cr, std::fabs(m_context->lineWidth) / 100.0 * m_context->font.GetPointSize());
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}
