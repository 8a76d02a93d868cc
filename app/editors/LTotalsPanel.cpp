/*
 * Lays out and paints a column of label and amount rows from fixed text buffers that the owner
 * fills. One routine, Lay, walks the rows for both measuring and painting, so the two passes agree
 * on order, fonts and heights. Measuring leaves its result in contentHeight, and painting reads it
 * to place the block, so the content has to be measured again after a text changes.
 */
#include "app/editors/LTotalsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/core/LUtf.h"
#include "framework/gui/LGuiFontFromControl.h"
#include "framework/gui/LNativeScrollView.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LPaintContext.h"

namespace {

constexpr int kRowTextSize = 260;

struct RowMeasure {
    int valueX = 0;
    int height = 0;
};

// Finds where the value starts and how tall the row is. The label is first measured unwrapped for
// the column position, then both texts are measured wrapped, and the taller one sets the height.
RowMeasure MeasureRow(LPaintContext& context, const char* label, const char* value, int width) {
    RowMeasure m;
    LDrawTextFormat format;
    float w = 0, h = 0;
    if (label[0]) context.MeasureText(&w, &h, label, LBoundingBox2T<float>{}, format);
    // A label 63.2 wide gives 64 + 20 = 84: drawn from x 10 it ends near 74, which keeps a gap
    // before the value. Without a label the value starts at 20.
    m.valueX = int(std::ceil(w)) + 20;
    format.wrap = 1;
    int labelHeight = 0, valueHeight = 0;
    if (label[0]) {
        context.MeasureText(&w, &h, label, LBoundingBox2T<float>{0, 0, float(std::max(width, 1)), 1e6f}, format);
        labelHeight = int(std::ceil(h));
    }
    if (value[0]) {
        context.MeasureText(&w, &h, value, LBoundingBox2T<float>{0, 0, float(std::max(width - m.valueX, 1)), 1e6f},
                            format);
        valueHeight = int(std::ceil(h));
    }
    m.height = std::max(labelHeight, valueHeight);
    return m;
}

}  // namespace

LTotalsPanel::LTotalsPanel() {
    // Slot 0 is allocated like the others, so that Clear and the destructor can treat the whole
    // array alike.
    for (int i = 0; i <= kTotalsPanelTaxRows; i++) {
        taxValues[i] = new char[kRowTextSize];
        taxLabels[i] = new char[kRowTextSize];
    }
    Clear();
}

LTotalsPanel::~LTotalsPanel() {
    for (int i = 0; i <= kTotalsPanelTaxRows; i++) {
        delete[] taxValues[i];
        delete[] taxLabels[i];
    }
    boldFont.Release();
    m_font.Release();
}

void LTotalsPanel::Clear() {
    for (int i = 0; i <= kTotalsPanelTaxRows; i++) taxValues[i][0] = taxLabels[i][0] = 0;
    totalValue[0] = totalLabel[0] = subtotalValue[0] = subtotalLabel[0] = shippingValue[0] = shippingLabel[0] = 0;
}

bool LTotalsPanel::AttachToWindow(LWindow* window, int id) {
    if (!LScrolledPaintControl::AttachToWindow(window, id)) return false;
    controlId = id;
    // Attached without a view, the panel has no fonts of its own; Lay then keeps the font of the
    // context.
    if (!GetView()) return true;
    SetCornerRadius(cornerRadius);
    // Painting is in device pixels: the fonts take the backing scale.
    LGuiFontFromControl::CreateFromControlScaled(m_font, window, id, nullptr, 0, 0, 0, 1.0f, 0);
    LGuiFontFromControl::CreateFromControlScaled(boldFont, window, id, nullptr, 2, 0, 0, 1.0f, 0);
    UpdateContentSize();
    return true;
}

void LTotalsPanel::SetTaxRow(int row, const char* name, const char* amount) {
    if (row < 1 || row > kTotalsPanelTaxRows) return;
    char label[kRowTextSize];
    // A null name still gives the label ":", so the row takes up height; Lay skips a row only when
    // both its texts are empty.
    snprintf(label, sizeof label, "%s:", name ? name : "");
    LTextCopyUtf8(taxLabels[row], label, kRowTextSize);
    LTextCopyUtf8(taxValues[row], amount ? amount : "", kRowTextSize);
}

int LTotalsPanel::Lay(LPaintContext& context, int width, bool paint, int top) {
    LGuiFont saved(context.font);
    if (m_font.GetDescription()) context.font = m_font;
    struct Row {
        const char* label;
        const char* value;
        bool bold;
    };
    // The drawing order; the sum of heights does not depend on it.
    Row rows[kTotalsPanelTaxRows + 3];
    // Subtotal, shipping, five tax rows and the total fill the eight slots exactly.
    int n = 0;
    rows[n++] = {subtotalLabel, subtotalValue, false};
    rows[n++] = {shippingLabel, shippingValue, false};
    for (int i = 1; i <= kTotalsPanelTaxRows; i++) rows[n++] = {taxLabels[i], taxValues[i], false};
    rows[n++] = {totalLabel, totalValue, true};
    int y = top;
    for (int i = 0; i < n; i++) {
        const Row& row = rows[i];
        if (!row.label[0] && !row.value[0]) continue;
        LGuiFont regular(context.font);
        if (row.bold && boldFont.GetDescription()) context.font = boldFont;
        RowMeasure m = MeasureRow(context, row.label, row.value, width);
        if (paint) {
            if (row.label[0]) context.DrawTextF(row.label, 0, 0, 1, kTextBreakWord, 10, float(y), float(m.valueX),
                                                float(m.height), true);
            if (row.value[0])
                context.DrawTextF(row.value, 2, 0, 0, 0, float(m.valueX), float(y), float(width - 10 - m.valueX),
                                  float(m.height), true);
        }
        // Put back after each row, so the bold font of the total cannot reach another row's
        // measuring.
        context.font = regular;
        y += m.height;
    }
    context.font = saved;
    return y - top;
}

void LTotalsPanel::MeasureContent(LPaintContext& context, int* width, int* height) {
    int w = GetWidthWithoutScroller();
    contentHeight = Lay(context, w, false, 0);
    // Rows taller than the view bring the vertical scroller: the rows then keep to the
    // width beside it, so no horizontal scroller follows.
    LNativeScrollView* scrollView = GetNativeScrollView();
    if (scrollView && contentHeight > GetHeight() && w == GetWidth()) {
        // A scroller of 15 points at scale 2 takes 30 pixels. The rows are laid again at the
        // smaller width because texts may now wrap onto more lines and change the height.
        w -= int(scrollView->GetScrollerWidthPoints() * GetBackingScale() + 0.5);
        contentHeight = Lay(context, w, false, 0);
    }
    *width = w;
    *height = contentHeight;
}

void LTotalsPanel::DrawContent(LPaintContext& context, int& visibleHeight, int& visibleWidth, int) {
    // The editor disables the panel as a control of its window; the painted view inside
    // follows it.
    bool disabled = IsViewDisabled() || (GetWindow() && controlId && !GetWindow()->IsControlEnabled(controlId));
    if (!GetView() || disabled) {
        // A disabled panel is one grey area without any rows.
        context.FillRectAlpha(LRGBColor::FromBytes(100, 100, 100), 255, 0, 0, float(GetWidth()), float(GetHeight()));
        return;
    }
    context.FillRectAlpha(LRGBColor::FromBytes(255, 255, 255), 255, 0, 0, float(GetWidth()), float(GetHeight()));
    // Drawn in visible coordinates: the scrolled part moves up.
    int height = GetHeightWithoutScroller(*this);
    // In a height of 200, a block of 120 starts at 40. A block of 260 has no spare height, so
    // scrolled by 30 it starts at -30.
    int top = std::max(0, height - contentHeight) / 2 - GetScrollY();
    Lay(context, visibleWidth, true, top);
}

int GetHeightWithoutScroller(const LScrolledPaintControl& control) { return control.GetViewHeight(); }
