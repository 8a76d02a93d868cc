/*
 * Draws shapes, images and gradients on a borrowed cairo context and passes text to a layout
 * manager created on first use. Texts may wait in a batch, so whatever draws, clips, transforms or
 * saves state empties it first, which keeps the painting order and the transform the texts were
 * queued under. Fills work inside a cairo save and restore, while strokes use the line width and
 * dash left in the context. Stroke colour and global alpha live in this object and reach cairo
 * only when something is drawn. SetTarget must come before drawing; without a target the drawing
 * calls do nothing.
 */
#include "framework/platform/LPaintContext.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "framework/platform/LFontSystem.h"
#include "framework/platform/LGuiBrush.h"
#include "framework/platform/LGuiImage.h"
#include "framework/platform/LGuiPath.h"
#include "framework/platform/LKeptLayouts.h"
#include "framework/platform/LPaintBatch.h"
#include "framework/platform/LPixelImage.h"
#include "framework/platform/LTextLayoutManager.h"

namespace {

constexpr float kEpsilon = 1.1920929e-07f;  // 2^-23

// The six values are in the order xx, yx, xy, yy, x0, y0, the same order in which SetTarget fills
// m_base.
cairo_matrix_t ToCairo(const double m[6]) {
    cairo_matrix_t r;
    cairo_matrix_init(&r, m[0], m[1], m[2], m[3], m[4], m[5]);
    return r;
}

// The comparison is exact: a matrix that is only nearly the identity takes the general route
// through inversion in PushTransform.
bool IsIdentity(const cairo_matrix_t& m) {
    return m.xx == 1 && m.yx == 0 && m.xy == 0 && m.yy == 1 && m.x0 == 0 && m.y0 == 0;
}

// Copies the brush's stops to the pattern, multiplying each stop's alpha by the global one: alpha
// 128 under a global 0.5 gives about 0.25. Reversed turns positions round, so 0.25 becomes 0.75.
// Beyond either end the nearest stop's colour continues.
void AddStops(cairo_pattern_t* pattern, const LGuiGradientBrush& brush, float globalAlpha, bool reversed) {
    for (int64_t i = 0; i < brush.stopCount; i++) {
        const LGuiColorAlpha& c = brush.stops[i];
        double offset = reversed ? 1.0 - brush.positions[i] : brush.positions[i];
        cairo_pattern_add_color_stop_rgba(pattern, offset, LRGBColor::Unit(c.rgb.red), LRGBColor::Unit(c.rgb.green),
                                          LRGBColor::Unit(c.rgb.blue), c.alpha / 255.0 * globalAlpha);
    }
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
}

}  // namespace

// The class declares font before savedFont, so font is already constructed when it is copied here.
LPaintContext::LPaintContext() : savedFont(font) {}

LPaintContext::~LPaintContext() {
    // Needs both the batch and the target, so it comes before the deletes. With texts still
    // queued, the cairo context must be alive here or have been detached earlier through
    // SetTarget.
    Flush();
    delete m_batch;
    delete m_text;
    // Lent and own layouts go back the same way; m_kept is still null if no Pango context was ever
    // asked for.
    LFontSystemGiveBackLayouts(m_kept);
    while (m_transformStack) {
        LListableMatrix* next = m_transformStack->next;
        delete m_transformStack;
        m_transformStack = next;
    }
    delete[] m_states;
}

void LPaintContext::GetSize(int* width, int* height) {
    if (width) *width = int(rectWidth);
    if (height) *height = int(rectHeight);
}

void LPaintContext::SetTarget(cairo_t* cr, float x, float y, float width, float height) {
    // Must run before m_cr changes, so that queued texts land on the old target, which therefore
    // has to be valid still.
    Flush();
    m_cr = cr;
    rectX = x;
    rectY = y;
    rectWidth = width;
    rectHeight = height;
    // Saves made on the previous target are forgotten without a cairo_restore on it, and the array
    // is kept for reuse. Pushed transforms stay on their stack; being relative to the base, they
    // would be applied to the new target's base.
    m_stateDepth = 0;
    m_strokeColor = LGuiColorAlpha{};
    if (!cr) return;
    // The stroke width a fresh drawing context starts with.
    cairo_set_line_width(cr, 1.0);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double base[6] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    std::memcpy(m_base, base, sizeof base);
    // A Pango context obtained earlier is adjusted to the new target here; one obtained later is
    // adjusted in GetPangoContext.
    if (m_kept) m_kept->Follow(cr);
}

cairo_t* LPaintContext::GetCairo() const {
    Flush();
    return m_cr;
}

// Calling it again with the same value changes nothing. Turning batching off first hands over what
// is queued, which takes a target: without one the queue is dropped together with the batch.
void LPaintContext::SetBatching(bool on) {
    if (on && !m_batch) m_batch = new LPaintBatch;
    if (!on && m_batch) {
        Flush();
        delete m_batch;
        m_batch = nullptr;
    }
}

// Can be const because it changes the batch behind the pointer and not the pointer itself. Without
// a batch or a target it does nothing.
void LPaintContext::Flush() const {
    if (m_batch && m_cr) m_batch->Flush(m_cr);
}

// The result is cached for the life of this object, so the choice between lent and own layouts is
// made once, on the first call.
PangoContext* LPaintContext::GetPangoContext() {
    if (!m_pango) {
        // With a target the context is set for it at once, as a fresh one would be, so
        // the layouts its thread kept from earlier contexts can be used; without one
        // it would still hold the last target's settings.
        m_kept = m_cr ? LFontSystemLendLayouts() : nullptr;
        // Reached without a target and also when the thread has no layouts to lend.
        if (!m_kept) m_kept = new LKeptLayouts(LFontSystemCreateContext(), LKeptLayouts::kOwnSets);
        m_pango = m_kept->Context();
        if (m_cr) m_kept->Follow(m_cr);
    }
    return m_pango;
}

// ---- text

void LPaintContext::DrawTextF(const char* text, int hAlign, int vAlign, int wrap, int lineBreak, float x, float y,
                              float width, float height, bool transparentBackground) {
    // There is no Flush here, unlike in the other drawing methods: consecutive texts are what the
    // batch collects.
    if (!text || !*text || width <= 0 || height <= 0 || !m_cr) return;
    LDrawTextFormat format{hAlign, vAlign, wrap, lineBreak, 0, true, 0};
    LBoundingBox2T<float> box{x, y, x + width, y + height};
    if (!m_text) m_text = new LTextLayoutManager(this);
    m_text->Draw(text, format, box, transparentBackground);
}

void LPaintContext::DrawText(const char* text, int x, int y, int width, int height, int hAlign, int vAlign, int wrap,
                             int lineBreak) {
    DrawTextF(text, hAlign, vAlign, wrap, lineBreak, float(x), float(y), float(width), float(height), false);
}

// Works without a target as well. A null or empty text measures 0 by 0, and either result pointer
// may be null.
void LPaintContext::MeasureText(float* width, float* height, const char* text, const LBoundingBox2T<float>& box,
                                const LDrawTextFormat& format) {
    double w = 0, h = 0;
    if (text && *text) {
        if (!m_text) m_text = new LTextLayoutManager(this);
        m_text->Measure(text, format, box, &w, &h);
    }
    if (width) *width = float(w);
    if (height) *height = float(h);
}

// ---- colours and state

void LPaintContext::SourceRgba(const LGuiColorAlpha& colour, double rgba[4]) const {
    rgba[0] = LRGBColor::Unit(colour.rgb.red);
    rgba[1] = LRGBColor::Unit(colour.rgb.green);
    rgba[2] = LRGBColor::Unit(colour.rgb.blue);
    // The global alpha is applied when the colour is used, not when it is chosen, so SetAlpha also
    // affects a stroke colour set before it.
    rgba[3] = colour.alpha / 255.0 * alpha;
}

// Expects a target; the callers have checked m_cr.
void LPaintContext::SetSource(const LGuiColorAlpha& colour) {
    double rgba[4];
    SourceRgba(colour, rgba);
    cairo_set_source_rgba(m_cr, rgba[0], rgba[1], rgba[2], rgba[3]);
}

bool LPaintContext::SaveGState() {
    if (!m_cr) return false;
    // Texts queued so far belong to the state outside the save, so they are drawn before it.
    Flush();
    if (m_stateDepth == m_stateCapacity) {
        // Capacity goes 8, 16, 32 and so on; SetTarget resets the depth but not the capacity.
        int capacity = m_stateCapacity ? m_stateCapacity * 2 : 8;
        GState* states = new GState[capacity];
        for (int i = 0; i < m_stateDepth; i++) states[i] = m_states[i];
        delete[] m_states;
        m_states = states;
        m_stateCapacity = capacity;
    }
    // Holds the values cairo does not keep for this object. Line width, dash, clip and transform
    // are covered by cairo_save; font, textColor and the other public drawing values are not saved
    // at all.
    m_states[m_stateDepth++] = GState{m_strokeColor, alpha, antialias};
    cairo_save(m_cr);
    return true;
}

bool LPaintContext::RestoreGState() {
    // cairo puts a context into a permanent error state on an unmatched restore.
    if (!m_cr || m_stateDepth == 0) return false;
    // Has to precede cairo_restore, or the queued texts would be drawn under the outer clip and
    // transform.
    Flush();
    const GState& s = m_states[--m_stateDepth];
    m_strokeColor = s.stroke;
    alpha = s.alpha;
    // Only the member needs setting, since cairo_restore brings back cairo's own antialias
    // setting.
    antialias = s.antialias;
    cairo_restore(m_cr);
    return true;
}

// Kept apart from cairo's source because fills and images replace that source; each stroke sets it
// again from here.
void LPaintContext::SetStrokeColor(const LGuiColorAlpha& colour) { m_strokeColor = colour; }

// Needs no Flush, as line width has no effect on queued glyphs. cairo applies the width under the
// transform in force when the stroke is made.
void LPaintContext::SetStrokeWidth(float width) {
    if (m_cr) cairo_set_line_width(m_cr, width);
}

// Uses at most the first 16 lengths. A null array or a count of 0 leaves n at 0, which makes cairo
// draw solid lines. cairo treats a negative length, or lengths that are all 0, as an error on the
// context.
void LPaintContext::SetLineDash(const float* lengths, int count, float phase) {
    if (!m_cr) return;
    double dashes[16];
    int n = 0;
    for (int i = 0; lengths && i < count && n < 16; i++) dashes[n++] = lengths[i];
    cairo_set_dash(m_cr, dashes, n, phase);
}

// Clamps to 0..1, so 1.5 becomes 1. Texts already queued keep the colour and alpha they were
// queued with.
void LPaintContext::SetAlpha(float value) { alpha = value < 0 ? 0 : value > 1 ? 1 : value; }

void LPaintContext::SetAntialias(bool on) {
    antialias = on;
    if (m_cr) cairo_set_antialias(m_cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void LPaintContext::ClipRect(float x, float y, float width, float height) {
    if (!m_cr) return;
    // Queued texts were placed under the wider clip and must not be cut by the new one. A clip can
    // only shrink; RestoreGState is the way back to a larger one.
    Flush();
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x, y, width, height);
    cairo_clip(m_cr);
}

// ---- fills

void LPaintContext::FillCurrentPath(const LGuiBrush& brush, bool evenOdd) {
    cairo_set_fill_rule(m_cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_pattern_t* pattern = nullptr;
    switch (brush.kind) {
    case kBrushSolid:
        SetSource(brush.colour);
        break;
    case kBrushLinearGradient: {
        const auto& b = static_cast<const LGuiLinearGradientBrush&>(brush);
        pattern = cairo_pattern_create_linear(b.x0, b.y0, b.x1, b.y1);
        AddStops(pattern, b, alpha, false);
        break;
    }
    case kBrushRadialGradient: {
        // Circle of radius rx around the centre, squeezed vertically to ry;
        // position 0 lies on the rim.
        const auto& b = static_cast<const LGuiRadialGradientBrush&>(brush);
        // A horizontal radius of practically 0 would make the division blow up; it is treated like
        // a vertical radius of 0, and nothing is filled.
        float yScale = std::fabs(b.rx) < kEpsilon ? 0.0f : b.ry / b.rx;
        if (yScale == 0) {
            cairo_new_path(m_cr);
            return;
        }
        // The pattern is a true circle in its own space, and the matrix below maps drawing
        // coordinates into that space. With rx 100, ry 50 and cy 40, yScale is 0.5 and the
        // circle's centre lies at 80; y 40 maps to 80, the centre, and y 90 maps to 180, exactly
        // on the rim.
        pattern = cairo_pattern_create_radial(b.cx, b.cy / yScale, 0, b.cx, b.cy / yScale, std::fabs(b.rx));
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, 1.0, 1.0 / yScale);
        cairo_pattern_set_matrix(pattern, &m);
        // cairo counts offsets from the inner circle outwards, while the brush has position 0 on
        // the rim, hence the reversal.
        AddStops(pattern, b, alpha, true);
        break;
    }
    default:
        cairo_new_path(m_cr);
        return;
    }
    if (pattern) {
        cairo_set_source(m_cr, pattern);
        // cairo holds its own reference to the source, so this only gives up the one from
        // creation.
        cairo_pattern_destroy(pattern);
    }
    cairo_fill(m_cr);
}

// The save and restore keep the source and fill rule from leaking out. The path is not part of
// cairo's saved state, so an old one has to be cleared explicitly.
void LPaintContext::FillRect(const LGuiBrush& brush, float x, float y, float width, float height) {
    if (!m_cr) return;
    Flush();
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x, y, width, height);
    FillCurrentPath(brush, false);
    cairo_restore(m_cr);
}

void LPaintContext::FillRectAlpha(const LRGBColor& colour, int alphaByte, float x, float y, float width,
                                  float height) {
    // Without the clamp the conversion to a byte would wrap: 300 would become 44 instead of 255.
    LGuiSolidBrush brush(LGuiColorAlpha{colour, uint8_t(alphaByte < 0 ? 0 : alphaByte > 255 ? 255 : alphaByte)});
    FillRect(brush, x, y, width, height);
}

void LPaintContext::FillEllipse(const LGuiBrush& brush, float x, float y, float width, float height) {
    // A zero width or height would give cairo_scale a matrix without an inverse, which puts the
    // context into an error state.
    if (!m_cr || width == 0 || height == 0) return;
    Flush();
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    // A unit circle is stretched to the box: x 10 and width 40 give centre 30 and radius 20. The
    // restore after the arc removes the stretching but keeps the path, so a gradient brush is
    // still read in the caller's coordinates.
    cairo_translate(m_cr, x + width / 2.0, y + height / 2.0);
    cairo_scale(m_cr, width / 2.0, height / 2.0);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(m_cr);
    cairo_save(m_cr);
    FillCurrentPath(brush, false);
    cairo_restore(m_cr);
}

// Fills each text of the path separately with the source the caller has set, which is why FillPath
// calls it inside its own save. The save and restore around each text stop the text transform from
// accumulating.
void LPaintContext::FillPathTexts(const LGuiPath& path, bool evenOdd) {
    PangoContext* pango = GetPangoContext();
    const float* t = path.textTransform;
    for (const LGuiPathElement* e = path.First(); e; e = e->next) {
        if (e->kind != kPathText || !e->text || !*e->text) continue;
        cairo_save(m_cr);
        cairo_matrix_t m;
        // Picks the affine part out of a 4 x 4 matrix, in the same layout as LListableMatrix.
        cairo_matrix_init(&m, t[0], t[1], t[4], t[5], t[12], t[13]);
        cairo_transform(m_cr, &m);
        cairo_set_antialias(m_cr, antialiasPaths ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        cairo_new_path(m_cr);
        LGuiPath::AppendTextOutline(*e, m_cr, pango);
        cairo_set_fill_rule(m_cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(m_cr);
        cairo_restore(m_cr);
    }
}

void LPaintContext::FillPath(const LGuiBrush& brush, const LGuiPath& path) {
    if (!m_cr) return;
    Flush();
    bool evenOdd = !path.nonZeroWinding;
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    path.AppendTo(m_cr);
    FillCurrentPath(brush, evenOdd);
    // Texts in the path are painted after its shape, on top of it, and only for a solid brush;
    // with a gradient brush they are not drawn.
    if (brush.kind == kBrushSolid) {
        SetSource(brush.colour);
        FillPathTexts(path, evenOdd);
    }
    cairo_restore(m_cr);
}

void LPaintContext::FillHorizontalGradient(const LRGBColor& colour, bool direction, float x, float y, float width,
                                           float height) {
    // The gradient line keeps y constant, so colour changes from left to right only; both stops
    // sit on the rectangle's edges.
    LGuiLinearGradientBrush brush(x, y, x + width, y);
    LGuiColorAlpha opaque{colour, 255}, clear{LRGBColor{}, 0};
    brush.AddStop(direction ? opaque : clear, 0.0f);
    brush.AddStop(direction ? clear : opaque, 1.0f);
    FillRect(brush, x, y, width, height);
}

void LPaintContext::FillVerticalGradient(const LRGBColor& colour, bool direction, float x, float y, float width,
                                         float height) {
    LGuiLinearGradientBrush brush(x, y, x, y + height);
    LGuiColorAlpha opaque{colour, 255}, clear{LRGBColor{}, 0};
    brush.AddStop(direction ? opaque : clear, 0.0f);
    brush.AddStop(direction ? clear : opaque, 1.0f);
    FillRect(brush, x, y, width, height);
}

// The centre is the chosen corner: top right with x 10, y 20 and size 8 gives (18, 20). Position 0
// is the rim, so the clear stop comes first. The opposite corner, about 11.3 away, lies past the
// rim and stays clear because the end colour is continued.
void LPaintContext::FillCornerGradient(const LRGBColor& colour, int corner, int x, int y, int size) {
    float cx = 0, cy = 0;
    switch (corner) {
    case kCornerTopLeft: cx = x, cy = y; break;
    case kCornerTopRight: cx = x + size, cy = y; break;
    case kCornerBottomLeft: cx = x, cy = y + size; break;
    case kCornerBottomRight: cx = x + size, cy = y + size; break;
    default: break;
    }
    LGuiRadialGradientBrush brush(cx, cy, float(size), float(size));
    brush.AddStop(LGuiColorAlpha{LRGBColor{}, 0}, 0.0f);
    brush.AddStop(LGuiColorAlpha{colour, 255}, 1.0f);
    FillRect(brush, float(x), float(y), float(size), float(size));
}

void LPaintContext::FillGradient(const LGuiColorAlpha& first, const LGuiColorAlpha& second, bool vertical, float x,
                                 float y, float width, float height) {
    if (!m_cr) return;
    Flush();
    // Hard edges: clipped to the rectangle, no antialiasing, nothing past either end.
    cairo_pattern_t* shading = cairo_pattern_create_linear(x, y, vertical ? x : x + width, vertical ? y + height : y);
    // Stops are added directly because AddStops would also set the pattern to continue its end
    // colours.
    for (const auto& [colour, offset] : {std::pair{first, 0.0}, std::pair{second, 1.0}})
        cairo_pattern_add_color_stop_rgba(shading, offset, LRGBColor::Unit(colour.rgb.red),
                                          LRGBColor::Unit(colour.rgb.green), LRGBColor::Unit(colour.rgb.blue),
                                          colour.alpha / 255.0 * alpha);
    cairo_pattern_set_extend(shading, CAIRO_EXTEND_NONE);
    cairo_save(m_cr);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x, y, width, height);
    cairo_clip(m_cr);
    cairo_set_source(m_cr, shading);
    // Paints through the clip instead of filling a path; the restore below removes the clip and
    // the antialias setting again.
    cairo_paint(m_cr);
    cairo_restore(m_cr);
    cairo_pattern_destroy(shading);
}

// ---- strokes

void LPaintContext::StrokeLine(float x0, float y0, float x1, float y1) {
    if (!m_cr) return;
    Flush();
    cairo_new_path(m_cr);
    cairo_move_to(m_cr, x0, y0);
    cairo_line_to(m_cr, x1, y1);
    SetSource(m_strokeColor);
    cairo_stroke(m_cr);
}

void LPaintContext::DrawLine(int x0, int y0, int x1, int y1) {
    float offset = noPixelOffset ? 0.0f : 0.5f;
    StrokeLine(x0 + offset, y0 + offset, x1 + offset, y1 + offset);
}

void LPaintContext::StrokeRect(float x, float y, float width, float height) {
    if (!m_cr) return;
    Flush();
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x, y, width, height);
    SetSource(m_strokeColor);
    cairo_stroke(m_cr);
}

void LPaintContext::StrokePath(const LGuiPath& path) {
    if (!m_cr) return;
    Flush();
    cairo_new_path(m_cr);
    path.AppendTo(m_cr);
    SetSource(m_strokeColor);
    cairo_stroke(m_cr);
}

// ---- transforms

void LPaintContext::Translate(float tx, float ty) {
    Flush();
    if (m_cr) cairo_translate(m_cr, tx, ty);
}

void LPaintContext::Scale(float sx, float sy) {
    Flush();
    // A factor of 0 is ignored, since cairo would go into an error state over a matrix that cannot
    // be inverted.
    if (m_cr && sx != 0 && sy != 0) cairo_scale(m_cr, sx, sy);
}

void LPaintContext::Rotate(float radians) {
    Flush();
    if (m_cr) cairo_rotate(m_cr, radians);
}

// Only reads, so nothing is flushed. Without a target it answers the identity, and any pointer may
// be null.
void LPaintContext::GetTransform(float* a, float* b, float* c, float* d, float* tx, float* ty) const {
    cairo_matrix_t m;
    if (m_cr)
        cairo_get_matrix(m_cr, &m);
    else
        cairo_matrix_init_identity(&m);
    if (a) *a = float(m.xx);
    if (b) *b = float(m.yx);
    if (c) *c = float(m.xy);
    if (d) *d = float(m.yy);
    if (tx) *tx = float(m.x0);
    if (ty) *ty = float(m.y0);
}

// Stores current times inverse base, which PopTransform multiplies by the base again. With a base
// scale of 2 and a later translation by 5, cairo's x0 is 10 and the stored one 5; popping gives 5
// * 2 = 10. A false answer means nothing was pushed, so the caller must not pop for it.
bool LPaintContext::PushTransform() {
    if (!m_cr) return false;
    cairo_matrix_t current, base = ToCairo(m_base), relative;
    cairo_get_matrix(m_cr, &current);
    if (IsIdentity(base)) {
        relative = current;
    } else {
        cairo_matrix_t inverse = base;
        if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return false;
        cairo_matrix_multiply(&relative, &current, &inverse);
    }
    // Zero determinant: the transform flattens everything to a line or point and could not be set
    // again.
    if (relative.xx * relative.yy - relative.yx * relative.xy == 0) return false;
    LListableMatrix* node = new LListableMatrix;
    node->m[0] = float(relative.xx);
    node->m[1] = float(relative.yx);
    node->m[4] = float(relative.xy);
    node->m[5] = float(relative.yy);
    node->m[10] = 1;
    node->m[12] = float(relative.x0);
    node->m[13] = float(relative.y0);
    node->m[15] = 1;
    node->next = m_transformStack;
    m_transformStack = node;
    m_transformCount++;
    return true;
}

// Takes the node off the stack even without a target, so pushes and pops stay paired. The matrix
// replaces the current one and does not add to it. Values were stored as float, so the result can
// differ from the original in the last digits.
bool LPaintContext::PopTransform() {
    LListableMatrix* node = m_transformStack;
    if (!node) return false;
    m_transformStack = node->next;
    m_transformCount--;
    Flush();
    if (m_cr) {
        cairo_matrix_t relative, base = ToCairo(m_base), result;
        cairo_matrix_init(&relative, node->m[0], node->m[1], node->m[4], node->m[5], node->m[12], node->m[13]);
        cairo_matrix_multiply(&result, &relative, &base);
        cairo_set_matrix(m_cr, &result);
    }
    delete node;
    return true;
}

// Reports where the unit point lands now; modes 0 and 2 then start again from the
// target's own axes at the current origin.
void LPaintContext::ResetAxesForScale(float* px, float* py, int mode) {
    // Callers have checked m_cr. With scale 2 and origin (10, 20) the point (1, 1) is reported as
    // (12, 22); after a reset in mode 0 or 2 the origin is still (10, 20) but the scale is 1.
    Flush();
    cairo_matrix_t m;
    cairo_get_matrix(m_cr, &m);
    if (px) *px = float(m.xx + m.xy + m.x0);
    if (py) *py = float(m.yx + m.yy + m.y0);
    if (mode == 0 || mode == 2) {
        cairo_identity_matrix(m_cr);
        cairo_translate(m_cr, m.x0, m.y0);
    }
}

// Modes 0 and 2 start again from the target's own axes at the current origin;
// modes 2 and 3 keep the aspect ratio.
void LPaintContext::ScaleToFit(float* px, float* py, int mode, float width, float height) {
    if (!m_cr || width == 0 || height == 0) return;
    ResetAxesForScale(px, py, mode);
    if (mode == 2 || mode == 3) {
        // The shorter side becomes one unit: 200 by 100 gives 0.01, so the sides measure 2 and 1.
        // The other modes turn each side into one unit.
        float s = 1.0f / (width < height ? width : height);
        cairo_scale(m_cr, s, s);
    } else {
        cairo_scale(m_cr, 1.0 / width, 1.0 / height);
    }
}

void LPaintContext::ScaleLogicalSize(int ownWidth, int ownHeight, int logicalWidth, int logicalHeight, float* px,
                                     float* py, int mode) {
    if (!m_cr || logicalWidth == 0 || logicalHeight == 0) return;
    ResetAxesForScale(px, py, mode);
    if (mode == 2 || mode == 3) {
        // Smaller own side over larger logical side, so the logical area fits whichever way round
        // it is: own 300 by 200 and logical 400 by 100 give 0.5, making 200 by 50. The other modes
        // would scale by 0.75 and 2. With an own size of 0 no scaling happens, though the axes may
        // already have been reset.
        double own = ownWidth < ownHeight ? ownWidth : ownHeight;
        double logical = logicalWidth > logicalHeight ? logicalWidth : logicalHeight;
        if (own != 0) cairo_scale(m_cr, own / logical, own / logical);
    } else if (ownWidth != 0 && ownHeight != 0) {
        cairo_scale(m_cr, double(ownWidth) / logicalWidth, double(ownHeight) / logicalHeight);
    }
}

void LPaintContext::GetDeviceScale(float* sx, float* sy) const {
    float a, b, c, d;
    GetTransform(&a, &b, &c, &d, nullptr, nullptr);
    // The inverse of the scale: a plain scale of 2 gives 0.5, the length of one device unit. A sum
    // of 0 answers 0 instead of dividing.
    if (sx) *sx = (a + c) != 0 ? 1.0f / (a + c) : 0.0f;
    if (sy) *sy = (b + d) != 0 ? 1.0f / (b + d) : 0.0f;
}

// ---- images

void LPaintContext::DrawSurface(cairo_surface_t* surface, float x, float y, float width, float height, int srcX,
                                int srcY, int srcWidth, int srcHeight, float opacity) {
    if (!m_cr || !surface || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
    Flush();
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x, y, width, height);
    // Paint covers the whole clip and the border pixels repeat without end, so this clip is what
    // limits the image to its rectangle.
    cairo_clip(m_cr);
    cairo_translate(m_cr, x, y);
    cairo_scale(m_cr, double(width) / srcWidth, double(height) / srcHeight);
    cairo_set_source_surface(m_cr, surface, -srcX, -srcY);
    // Pixels beyond the image edge repeat its border instead of fading to transparent.
    cairo_pattern_set_extend(cairo_get_source(m_cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(m_cr, opacity * alpha);
    cairo_restore(m_cr);
}

// Pixel images are copied into a cairo surface that the target may keep: a PDF
// page holds its images until the page is written.
void LPaintContext::DrawImagePart(const LPixelImage& image, int x, int y, int width, int height, int srcX,
                                  int srcY) {
    if (!m_cr || width <= 0 || height <= 0) return;
    cairo_surface_t* surface = image.CreateCairoSurface(false);
    // Source and destination have the same size, which makes the scale 1. A null surface draws
    // nothing.
    DrawSurface(surface, float(x), float(y), float(width), float(height), srcX, srcY, width, height, 1.0f);
    if (surface) cairo_surface_destroy(surface);
}

void LPaintContext::DrawImageFlipped(const LPixelImage& image, float x, float y, float width, float height,
                                     float opacity) {
    if (!m_cr || width <= 0 || height <= 0) return;
    cairo_surface_t* surface = image.CreateCairoSurface(false);
    DrawSurface(surface, x, y, width, height, 0, 0, image.GetWidth(), image.GetHeight(), opacity);
    // Gives up the reference from creation; a target that still needs the pixels holds its own.
    if (surface) cairo_surface_destroy(surface);
}

void LPaintContext::DrawCocoaImage(const LGuiImage& image, int x, int y) {
    int w = 0, h = 0;
    if (!image.GetSize(w, h)) return;
    // The surface belongs to the image holder and is not released here, unlike those made from
    // pixel images.
    DrawSurface(image.GetSurface(), float(x), float(y), float(w), float(h), 0, 0, w, h, 1.0f);
}

void LPaintContext::DrawGuiImage(const LGuiImage& image, float x, float y, float width, float height,
                                 float opacity) {
    int w = 0, h = 0;
    if (!image.GetSize(w, h)) return;
    DrawSurface(image.GetSurface(), x, y, width, height, 0, 0, w, h, opacity);
}
