/*
 * Turns pixel heights, styles and family names into Pango font descriptions, and measures the
 * system font to do so. The constructors and InitWithBoldFlag divide the pixel height by the
 * measured line height per point, then pass the point size to Create, which picks the family. That
 * ratio is worked out once and shared by all threads, while each font owns its description.
 */
#include "framework/platform/LGuiFont.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "framework/platform/LFontSystem.h"

namespace {

constexpr float kFallbackHeightPerPoint = 17.0f / 13.0f;
constexpr float kEpsilon = 1.1920929e-07f;  // 2^-23
constexpr const char* kAppleSystemFontName = ".AppleSystemUIFont";

PangoWeight WeightFor(bool bold, int weight) {
    // The bold flag wins over a numeric weight; a weight of 0, or one outside 100 to 1000, means
    // normal.
    if (bold) return PANGO_WEIGHT_BOLD;
    if (weight >= 100 && weight <= 1000) return PangoWeight(weight);
    return PANGO_WEIGHT_NORMAL;
}

}  // namespace

LGuiFont::LGuiFont() {
    float perPoint = LGuiFontGetHeightPerPoint();
    // With a ratio of 17/13 the height is 17 pixels and the size exactly 13 points. With 1.2, 15.6
    // rounds to 16 and the size becomes about 13.33.
    float height = std::trunc(perPoint * kSystemFontSize + 0.5f);
    Create(nullptr, false, false, 0, height / perPoint);
}

LGuiFont::LGuiFont(float heightPixels, int weight, int, bool underline_, bool italic, const char* family,
                   bool strikeOut_)
    : underline(underline_), strikeOut(strikeOut_) {
    Create(family, false, italic, weight, heightPixels / LGuiFontGetHeightPerPoint());
}

// Copying a font that has no description gives the default flags, whereas Assign copies the
// source's flags in that case too.
LGuiFont::LGuiFont(const LGuiFont& other)
    : systemFont(true), underline(false), strikeOut(false) {
    if (other.m_description) {
        m_description = pango_font_description_copy(other.m_description);
        systemFont = other.systemFont;
        underline = other.underline;
        strikeOut = other.strikeOut;
    }
}

LGuiFont& LGuiFont::operator=(const LGuiFont& other) {
    if (this != &other) Assign(other);
    return *this;
}

LGuiFont::~LGuiFont() { Release(); }

void LGuiFont::Release() {
    if (m_description) pango_font_description_free(m_description);
    m_description = nullptr;
}

void LGuiFont::InitWithBoldFlag(float heightPixels, bool bold, bool underline_, bool italic, const char* family,
                                bool strikeOut_) {
    underline = underline_;
    strikeOut = strikeOut_;
    Create(family, bold, italic, 0, heightPixels / LGuiFontGetHeightPerPoint());
}

bool LGuiFont::Create(const char* family, bool bold, bool italic, int weight, float pointSize) {
    Release();
    bool named = family && *family && std::strcmp(family, kAppleSystemFontName) != 0;
    // The lookup knows only bold or not, so weights from 600 (semibold) up ask for bold, the same
    // limit IsBold uses.
    bool found = named && LFontSystemHasFamily(family, bold || weight >= 600, italic);
    systemFont = !found;
    m_description = pango_font_description_new();
    pango_font_description_set_family(m_description, found ? family : LFontSystemUiFamily());
    pango_font_description_set_weight(m_description, WeightFor(bold, weight));
    pango_font_description_set_style(m_description, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Absolute size: canvas units are points, whatever resolution a target has.
    double size = pointSize > 0 ? pointSize : 0;
    // Pango counts sizes in 1/1024 units, so 13 points are stored as 13312. Negative sizes have
    // become 0 by now.
    pango_font_description_set_absolute_size(m_description, size * PANGO_SCALE);
    return found;
}

void LGuiFont::SetBold(bool bold) {
    // Switching bold off gives normal weight, not the earlier one: a font made at 300 ends at 400.
    if (m_description) pango_font_description_set_weight(m_description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
}

void LGuiFont::SetPointSize(float pointSize) {
    if (m_description && pointSize > 0) pango_font_description_set_absolute_size(m_description, pointSize * PANGO_SCALE);
}

void LGuiFont::Assign(const LGuiFont& source) {
    // Without this test, Release would free the very description that is to be copied.
    if (this == &source) return;
    Release();
    if (source.m_description) m_description = pango_font_description_copy(source.m_description);
    systemFont = source.systemFont;
    underline = source.underline;
    strikeOut = source.strikeOut;
}

float LGuiFont::GetPointSize() const {
    return m_description ? float(pango_font_description_get_size(m_description)) / PANGO_SCALE : 0.0f;
}

bool LGuiFont::IsBold() const {
    return m_description && pango_font_description_get_weight(m_description) >= PANGO_WEIGHT_SEMIBOLD;
}

bool LGuiFont::IsItalic() const {
    return m_description && pango_font_description_get_style(m_description) != PANGO_STYLE_NORMAL;
}

void LGuiFontGetSystemCharSize(float* width, float* height) {
    static const char kSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    PangoContext* context = LFontSystemCreateContext();
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = pango_font_description_from_string(LFontSystemUiFamily());
    // This must be the size that LGuiFontGetHeightPerPoint divides by, or its ratio would be
    // wrong.
    pango_font_description_set_absolute_size(description, kSystemFontSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, kSample, -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // The sample has 26 + 26 + 10 = 62 characters, so this is the mean advance, in points once
    // Pango's units are divided out.
    if (width) *width = float(logical.width) / PANGO_SCALE / 62.0f;
    if (height) *height = float(logical.height) / PANGO_SCALE;
    pango_font_description_free(description);
    g_object_unref(layout);
    g_object_unref(context);
}

float LGuiFontGetHeightPerPoint() {
    static std::once_flag once;
    static float cached = kFallbackHeightPerPoint;  // written once under `once`
    // Threads arriving during the measurement wait for it. The measuring code must not construct
    // an LGuiFont, since its constructors call this function and would wait on the unfinished
    // call.
    std::call_once(once, [] {
        float height = 0;
        LGuiFontGetSystemCharSize(nullptr, &height);
        float ratio = height / kSystemFontSize;
        // Callers divide by this value, so a measured height of zero leaves the fallback in place.
        if (std::fabs(ratio) > kEpsilon) cached = ratio;
    });
    return cached;
}
