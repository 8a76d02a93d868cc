/*
 * Builds a vector path as a linked list of heap-allocated elements and later replays it into
 * cairo. The Add calls go through Append, which copies the caller's points and links the element
 * at the tail, so replay follows call order. The started flag, set by the first move, decides
 * whether a new figure opens with a move or is joined by a line to what came before. AppendTo
 * replays the geometry and passes over text elements; AppendTextOutline turns one such element
 * into glyph outlines through Pango.
 */
#include "framework/platform/LGuiPath.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegenerate = 2.220446049250313e-16;  // 2^-52

char* CopyText(const char* text) {
    size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

}  // namespace

LGuiPathElement::~LGuiPathElement() {
    delete[] points;
    delete[] text;
    delete alignment;
    delete font;
}

// A null array, zero count or unknown kind returns before the old points are touched. Otherwise
// whole units are kept even when the result is false: four points given to a curve store the first
// three, two store none. The old array is freed before the copy, so source must not point into it.
bool LGuiPathElement::SetPoints(const LGuiPoint* source, uint64_t count) {
    if (!source || count == 0) return false;
    uint64_t keep;
    bool exact;
    switch (kind) {
    case kPathMove:
    case kPathLine:
    case kPathText:
        keep = 1;
        exact = count == 1;
        break;
    case kPathCurve:
    case kPathCurves:
        keep = count / 3 * 3;
        exact = count % 3 == 0;
        break;
    case kPathPolyline:
        keep = count;
        exact = true;
        break;
    default:
        return false;
    }
    delete[] points;
    points = keep ? new LGuiPoint[keep] : nullptr;
    if (keep) std::memcpy(points, source, keep * sizeof(LGuiPoint));
    pointCount = keep;
    return exact;
}

LGuiPath::LGuiPath() {
    for (int i = 0; i < 16; i++) textTransform[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

LGuiPath::~LGuiPath() {
    LGuiPathElement* e = m_elements;
    while (e) {
        LGuiPathElement* next = e->next;
        delete e;
        e = next;
    }
}

uint64_t LGuiPath::Count() const {
    uint64_t n = 0;
    for (const LGuiPathElement* e = m_elements; e; e = e->next) n++;
    return n;
}

// m_tail holds the address of the link to fill, first m_elements and then the last element's next,
// so an empty list needs no special case. Since it can point into the path itself, a member-wise
// copy would link into the wrong object.
LGuiPathElement* LGuiPath::Append(int kind, const LGuiPoint* points, uint64_t count) {
    LGuiPathElement* e = new LGuiPathElement(kind);
    if (count) e->SetPoints(points, count);
    *m_tail = e;
    m_tail = &e->next;
    return e;
}

void LGuiPath::AddMove(float x, float y) {
    LGuiPoint p{x, y};
    Append(kPathMove, &p, 1);
    started = true;
}

void LGuiPath::AddLineTo(float x, float y) {
    LGuiPoint p{x, y};
    Append(kPathLine, &p, 1);
}

// On a started path both points become line targets, so a connecting line runs from the current
// point to (x0, y0). Close does not reset started; a separate figure after it needs an AddMove
// first.
void LGuiPath::AddLine(float x0, float y0, float x1, float y1) {
    if (started) {
        LGuiPoint p[2] = {{x0, y0}, {x1, y1}};
        Append(kPathPolyline, p, 2);
        return;
    }
    AddMove(x0, y0);
    LGuiPoint end{x1, y1};
    Append(kPathLine, &end, 1);
}

// Fewer than two points add nothing. Three points on a fresh path become a move and a two-point
// polyline; on a started one all three are line targets.
void LGuiPath::AddPolyline(const LGuiPoint* points, uint64_t count) {
    if (!points || count < 2) return;
    if (started) {
        Append(kPathPolyline, points, count);
        return;
    }
    AddMove(points[0].x, points[0].y);
    Append(kPathPolyline, points + 1, count - 1);
}

void LGuiPath::AddCurveFrom(LGuiPoint start, LGuiPoint control1, LGuiPoint control2, LGuiPoint end) {
    if (started) {
        Append(kPathPolyline, &start, 1);
    } else {
        AddMove(start.x, start.y);
    }
    AddCurve(control1, control2, end);
}

void LGuiPath::AddCurve(LGuiPoint control1, LGuiPoint control2, LGuiPoint end) {
    LGuiPoint p[3] = {control1, control2, end};
    Append(kPathCurve, p, 3);
}

void LGuiPath::Close() { Append(kPathClose, nullptr, 0); }

// Cubic approximation of the elliptic arc by parametric angle, at most 45 degrees
// per piece so that the error stays far below a device pixel.
void LGuiPath::AddArc(float x, float y, float width, float height, float startAngle, float sweep, float rotation) {
    double sw = std::clamp<double>(sweep, -360, 360);
    double rot = std::clamp<double>(rotation, -360, 360) * kPi / 180.0;
    double start = startAngle < 0 ? startAngle + 360.0 : startAngle;
    start = std::clamp<double>(start, 0, 360);
    double rx = std::fabs(width / 2.0), ry = std::fabs(height / 2.0);
    double cx = x + rx, cy = y + ry;
    bool degenerate = rx < kDegenerate || ry < kDegenerate;
    // A sweep of 100 gives three pieces of 45, 45 and 10 degrees, the last cut short by bOffset; a
    // sweep of 0 gives none, so nothing is added.
    int pieces = sw > 0 ? int(std::ceil(sw / 45.0)) : int(std::ceil(sw / -45.0));
    double step = sw > 0 ? 45.0 : -45.0;
    double cr = std::cos(rot), sr = std::sin(rot);
    auto point = [&](double eta) {
        return LGuiPoint{float(cx + rx * std::cos(eta) * cr - ry * std::sin(eta) * sr),
                         float(cy + rx * std::cos(eta) * sr + ry * std::sin(eta) * cr)};
    };
    auto derivative = [&](double eta, double* dx, double* dy) {
        *dx = -rx * std::sin(eta) * cr - ry * std::cos(eta) * sr;
        *dy = -rx * std::sin(eta) * sr + ry * std::cos(eta) * cr;
    };
    // Turns the angle seen from the centre into the ellipse's parameter: with rx 20 and ry 10, 45
    // degrees becomes about 63.4. A near-zero radius would be a divisor here, so both ends get 0
    // and the piece collapses to a point.
    auto parametric = [&](double degrees) {
        if (degenerate) return 0.0;
        double a = degrees * kPi / 180.0;
        return std::atan2(std::sin(a) / ry, std::cos(a) / rx);
    };
    for (int i = 0; i < pieces; i++) {
        double a = start + i * step;
        double bOffset = sw > 0 ? std::min((i + 1) * step, sw) : std::max((i + 1) * step, sw);
        double b = start + bOffset;
        double eta1 = parametric(a), eta2 = parametric(b);
        // atan2 wraps at 180 degrees, yet d needs no unwrapping because sin(d) and tan(d / 2)
        // repeat after a full turn. On a circle, 180 to 225 gives 180 and -135; d is then -315,
        // which has the same sine and half-angle tangent as 45.
        double d = eta2 - eta1;
        double t = std::tan(d / 2);
        // The share of the tangent used as handle length, about 0.265 for 45 degrees on a circle.
        // A negative sweep makes it negative, which turns the handles to the direction of travel.
        double alpha = std::sin(d) * (std::sqrt(4 + 3 * t * t) - 1) / 3;
        double d1x, d1y, d2x, d2y;
        derivative(eta1, &d1x, &d1y);
        derivative(eta2, &d2x, &d2y);
        LGuiPoint p1 = point(eta1), p2 = point(eta2);
        LGuiPoint q1{float(p1.x + alpha * d1x), float(p1.y + alpha * d1y)};
        LGuiPoint q2{float(p2.x - alpha * d2x), float(p2.y - alpha * d2y)};
        if (i == 0)
            AddCurveFrom(p1, q1, q2, p2);
        else
            AddCurve(q1, q2, p2);
    }
}

void LGuiPath::AddText(float x, float y, const char* text, const char* family, float size, unsigned fontFlags,
                       int alignment) {
    LGuiPoint origin{x, y};
    LGuiPathElement* e = Append(kPathText, &origin, 1);
    e->text = CopyText(text ? text : "");
    e->alignment = new int(alignment);
    // The braces zero the record, so a family name cut to 259 bytes still ends in a terminator.
    e->font = new LGuiPathFont{};
    if (family) {
        std::strncpy(e->font->family, family, sizeof(e->font->family) - 1);
    }
    e->font->size = size;
    e->font->flags = fontFlags;
}

// Extends whatever path the context already has, since no new path is begun. Point counts are
// checked because SetPoints can leave an element with none.
void LGuiPath::AppendTo(cairo_t* cr) const {
    for (const LGuiPathElement* e = m_elements; e; e = e->next) {
        const LGuiPoint* p = e->points;
        switch (e->kind) {
        case kPathMove:
            if (e->pointCount >= 1) cairo_move_to(cr, p[0].x, p[0].y);
            break;
        case kPathLine:
            if (e->pointCount >= 1) cairo_line_to(cr, p[0].x, p[0].y);
            break;
        case kPathCurve:
            if (e->pointCount >= 3) cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case kPathPolyline:
            for (uint64_t i = 0; i < e->pointCount; i++) cairo_line_to(cr, p[i].x, p[i].y);
            break;
        case kPathCurves:
            for (uint64_t i = 0; i + 2 < e->pointCount; i += 3)
                cairo_curve_to(cr, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y);
            break;
        case kPathClose:
            cairo_close_path(cr);
            break;
        default:
            break;
        }
    }
}

bool LGuiPath::AppendTextOutline(const LGuiPathElement& element, cairo_t* cr, PangoContext* pango) {
    if (element.kind != kPathText || !element.text || !*element.text || !element.pointCount || !pango) return false;
    const LGuiPathFont* f = element.font;
    PangoLayout* layout = pango_layout_new(pango);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, f && f->family[0] ? f->family : "Orvanta UI");
    pango_font_description_set_absolute_size(description, (f ? f->size : 13.0) * PANGO_SCALE);
    unsigned flags = f ? f->flags : 0;
    pango_font_description_set_weight(description, (flags & kPathFontBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, (flags & kPathFontItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, description);
    PangoAttrList* attrs = pango_attr_list_new();
    if (flags & kPathFontUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (flags & kPathFontStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    pango_layout_set_text(layout, element.text, -1);
    int align = element.alignment ? *element.alignment : 0;
    pango_layout_set_alignment(layout, align == 1 ? PANGO_ALIGN_CENTER : align == 2 ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
    // Lines are aligned against the widest line, which starts at the origin.
    double originX = element.points[0].x;
    // The width can only be set after measuring, as it is the widest line's. Extents and layout
    // width are both in Pango units but originX is not, hence the division for the offset alone.
    if (align != 0) {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        pango_layout_set_width(layout, logical.width);
        originX -= double(logical.x) / PANGO_SCALE;
    }
    cairo_move_to(cr, originX, element.points[0].y);
    pango_cairo_layout_path(cr, layout);
    // Drops the current point left by the text, so that a following line does not start from it.
    cairo_new_sub_path(cr);
    pango_attr_list_unref(attrs);
    pango_font_description_free(description);
    g_object_unref(layout);
    return true;
}
