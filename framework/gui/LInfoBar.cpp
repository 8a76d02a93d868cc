/*
 * Runs a message strip whose parts are painted rather than being real widgets, so painting also
 * decides where clicks land. DoPaint lays out the cross, message and buttons and the painter
 * stores each part's rectangle; HitTest later reads those rectangles to turn a mouse position into
 * a command. Hover and pressed commands, shared by the mouse handlers and the painter, decide
 * which part is drawn pushed in. Show and Hide flip the shown flag before asking for a new layout,
 * because ReserveSpace takes its strip only while that flag is set. Create has to succeed before
 * Show has a control to display.
 */
#include "framework/gui/LInfoBar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/core/LUtf.h"
#include "framework/gui/LResizable.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LGuiBrush.h"
#include "framework/platform/LPaintContext.h"

namespace {
// The ground of the bar and the inside of its buttons.
constexpr LGuiColorAlpha kGround = LGuiColorAlpha::FromBytes(255, 245, 131);
constexpr LGuiColorAlpha kButtonFill = LGuiColorAlpha::FromBytes(245, 245, 245);
constexpr LGuiColorAlpha kBlack = LGuiColorAlpha::FromBytes(0, 0, 0);

// Meant for lengths of zero or more, since the cast truncates toward zero: 19.68 gives 20.
int Round(float value) { return int(value + 0.5f); }

// Right and bottom edges are excluded, so touching rectangles never both claim a pixel.
bool Contains(const LRectangle& r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

// Back to the plain stroke the other parts expect.
void ResetStroke(LPaintContext& context) {
    context.SetStrokeColor(kBlack);
    context.SetStrokeWidth(1);
    context.SetLineDash(nullptr, 0, 0);
}

void MeasureOneLine(LPaintContext& context, const char* text, float* width, float* height) {
    LDrawTextFormat format;
    context.MeasureText(width, height, text, LBoundingBox2T<float>{}, format);
}
}  // namespace

LInfoBarBase::LInfoBarBase(LWindow* owner) : m_owner(owner) {}

LInfoBarBase::~LInfoBarBase() {
    m_font.Release();
    Detach();
}

// With a character height of 16 the bar is 38 pixels tall and its buttons 20; a width of 8 gives a
// gap of 16 and a button gap of 10.
int LInfoBarBase::BarHeight() const { return m_owner ? Round(m_owner->GetCharHeightPx() * 2.375f) : 0; }
int LInfoBarBase::Gap() const { return m_owner ? Round(m_owner->GetCharWidthPx() * 2) : 0; }
int LInfoBarBase::ButtonGap() const { return m_owner ? Round(m_owner->GetCharWidthPx() * 1.25f) : 0; }
int LInfoBarBase::ButtonHeight() const { return m_owner ? Round(m_owner->GetCharHeightPx() * 1.23f) : 0; }

// The control starts with no size; ReserveSpace gives it its place once the bar is shown.
bool LInfoBarBase::Create() {
    if (!m_owner || !m_owner->CreatePaintControl(kControlId, 0, 0, 0, 0, LWindow::PaintControlOptions{}))
        return false;
    if (!Attach(m_owner, kControlId)) return false;
    m_owner->ShowControl(kControlId, false);
    return true;
}

void LInfoBarBase::Show(const char* message, const char* caption1, int command1, const char* caption2, int command2,
                        const char* caption3, int command3, int closeCommand) {
    const char* captions[3] = {caption1, caption2, caption3};
    const int commands[3] = {command1, command2, command3};
    for (int i = 0; i < 3; i++) {
        m_buttons[i].caption[0] = 0;
        m_buttons[i].command = -1;
        // Forgetting the old place keeps a click from landing on the previous message's button
        // before the next paint.
        m_buttons[i].rect = LRectangle{};
        if (captions[i]) {
            LTextCopyUtf8(m_buttons[i].caption, captions[i], sizeof m_buttons[i].caption);
            m_buttons[i].command = commands[i];
        }
    }
    m_message[0] = 0;
    if (message) LTextCopyUtf8(m_message, message, sizeof m_message);
    // HitTest returns -1 for no part at all, so the cross must not carry that command.
    m_close.command = closeCommand == -1 ? 0 : closeCommand;
    m_close.rect = LRectangle{};
    if (!m_owner) return;
    m_owner->SetControlToolTip(kControlId, m_message);
    Invalidate();
    // A bar already on screen keeps its strip, so new text needs a repaint but no new layout.
    if (m_shown) return;
    m_shown = true;
    m_owner->EnableControl(kControlId, true);
    m_owner->ShowControl(kControlId, true);
    Relayout();
}

void LInfoBarBase::Hide() {
    if (!m_shown) return;
    m_shown = false;
    if (!m_owner) return;
    m_owner->EnableControl(kControlId, false);
    Invalidate();
    m_owner->ShowControl(kControlId, false);
    Relayout();
}

// Needs an owner: Show and Hide both return before this call when there is none.
void LInfoBarBase::Relayout() {
    if (LResizable* rules = m_owner->GetResizablePart()) rules->FitWindowToScreen();
}

// For a bar 38 pixels tall, an area at y 0 with height 600 becomes y 38 with height 562.
void LInfoBarBase::ReserveSpace(int& x, int& y, int& width, int& height) {
    if (!m_shown || !m_owner) return;
    const int strip = BarHeight();
    m_owner->MoveControl(kControlId, x, y, width, strip);
    y += strip;
    height -= strip;
}

// The bar's font must already be set in the context. With a character width of 8, a caption 70
// pixels wide needs 102 and gets the minimum of 120, while one of 100 gets 132.
int LInfoBarBase::MeasureButton(LPaintContext& context, const LInfoBarButton& button) {
    float width = 0, height = 0;
    MeasureOneLine(context, button.caption, &width, &height);
    const int minimum = m_owner ? Round(m_owner->GetCharWidthPx() * 15) : 0;
    return std::max(minimum, int(std::ceil(width)) + 2 * Gap());
}

int LInfoBarBase::HitTest(int x, int y) const {
    for (const LInfoBarButton& button : m_buttons)
        if (button.caption[0] && Contains(button.rect, x, y)) return button.command;
    return Contains(m_close.rect, x, y) ? m_close.command : -1;
}

void LInfoBarBase::OnMouseMove(int x, int y) {
    int hover = HitTest(x, y);
    // Repaints only when the part under the mouse changes; dragging off a pressed button changes
    // it, which draws the button raised again.
    if (hover == m_hoverCommand) return;
    m_hoverCommand = hover;
    Invalidate();
}

void LInfoBarBase::OnMouseLeave() { m_hoverCommand = -1; }

void LInfoBarBase::OnLButtonDown(int x, int y) {
    m_hoverCommand = m_pressedCommand = HitTest(x, y);
    Invalidate();
}

// A click counts only if the release falls on the part that was pressed. Parts are recognised by
// command and the search stops at the first match, so captioned buttons need distinct commands.
void LInfoBarBase::OnLButtonUp(int x, int y) {
    bool onPressed = false;
    for (const LInfoBarButton& button : m_buttons) {
        if (!button.caption[0] || button.command != m_pressedCommand) continue;
        onPressed = Contains(button.rect, x, y);
        break;
    }
    if (!onPressed && m_close.command == m_pressedCommand) onPressed = Contains(m_close.rect, x, y);
    if (!onPressed) {
        m_hoverCommand = -1;
        Invalidate();
        return;
    }
    // The bar hides and the window is laid out before the command is sent, so its handler sees the
    // final layout. Commands of zero or less only hide the bar.
    const int command = m_pressedCommand;
    Hide();
    m_hoverCommand = -1;
    if (command > 0 && m_owner && m_owner->IsAlive()) m_owner->SendCommandToSelf(command);
}

// The flag is set whatever Create returns, so a failure is not retried at every paint.
void LInfoBarBase::MakeFont() {
    const float scale = m_owner ? m_owner->GetBackingScale() : 1.0f;
    m_font.Create(nullptr, false, false, 0, kSystemFontSize * scale);
    m_hasFont = true;
}

void LInfoBarBase::OnBackingScaleChanged(double) { MakeFont(); }

void LInfoBarBase::DoPaint(LPaintContext& context) {
    if (!m_owner) return;
    const int W = GetWidth(), H = GetHeight();
    context.FillRect(LGuiSolidBrush(kGround), float(int(context.rectX)), float(int(context.rectY)),
                     float(int(context.rectWidth)), float(int(context.rectHeight)));

    context.SetStrokeColor(linePen.colour);
    context.SetStrokeWidth(float(linePen.width));
    const float dash[2] = {3, 2};
    if (linePen.dashed) context.SetLineDash(dash, 2, 0);
    else context.SetLineDash(nullptr, 0, 0);
    context.DrawLine(0, 0, W, 0);
    ResetStroke(context);

    if (!m_hasFont) MakeFont();
    const LGuiFont savedFont = context.font;
    const LGuiColorAlpha savedText = context.textColor;
    context.font = m_font;

    // The cross goes first because its left edge limits the room for everything else.
    m_painter.DrawCloseButton(*this, context, m_close, m_hoverCommand, m_pressedCommand);
    const int closeLeft = m_close.rect.left;

    int widths[3] = {};
    int block = 0, count = 0;
    for (int i = 0; i < 3; i++) {
        if (!m_buttons[i].caption[0]) continue;
        widths[i] = MeasureButton(context, m_buttons[i]);
        block += widths[i] + ButtonGap();
        count++;
    }
    // The block is the width of the buttons with their spacing: two of 120 at a character width of
    // 8 give 2 * (120 + 10) + 16 = 276, and no buttons give 0.
    if (count) block += Gap();

    const int room = closeLeft - block - Gap();
    float oneLineWidth = 0, oneLineHeight = 0;
    MeasureOneLine(context, m_message, &oneLineWidth, &oneLineHeight);
    const int mw = int(std::ceil(oneLineWidth));
    LDrawTextFormat wrapped;
    wrapped.wrap = 1;
    wrapped.lineBreak = kTextBreakWord;
    float wrappedWidth = 0, wrappedHeight = 0;
    // In a narrow window room can be zero or negative, hence the floor of 1; the huge height
    // leaves the number of lines open.
    context.MeasureText(&wrappedWidth, &wrappedHeight, m_message,
                        LBoundingBox2T<float>{0, 0, float(std::max(room, 1)), 1e6f}, wrapped);
    const int B = int(std::ceil(wrappedWidth));
    const int mh = int(std::ceil(wrappedHeight));
    // Centres message and buttons together left of the cross. With closeLeft 752, block 276 and B
    // 300, x is 88 and the last button ends at 664, again 88 short of the cross.
    const int x = (closeLeft - block - B) / 2;
    const int height = std::min(mh, H - 1);
    // Row 0 belongs to the top line, so the text is centred in the rows below it.
    const int y = (H - 1 - height) / 2 + 1;
    context.textColor = kBlack;
    if (room < mw)
        context.DrawTextF(m_message, kTextAlignLeft, kTextAlignTop, 1, kTextBreakWord, float(x), float(y), float(B),
                          float(height), true);
    else
        context.DrawTextF(m_message, kTextAlignLeft, kTextAlignTop, 0, kTextBreakTruncateTail, float(x), float(y),
                          float(B), float(height), true);
    m_messageRect = LRectangle{x, y, x + B, y + height};

    // Must advance by the same gaps that were added into block, or the buttons would drift off
    // centre.
    int pen = x + B + (count ? Gap() : 0);
    for (int i = 0; i < 3; i++) {
        if (!m_buttons[i].caption[0]) continue;
        pen += ButtonGap();
        m_painter.DrawButton(*this, context, pen, widths[i], m_buttons[i], m_hoverCommand, m_pressedCommand);
        pen += widths[i];
    }
    context.font = savedFont;
    context.textColor = savedText;
}

void LInfoBarPainter::DrawCloseButton(LInfoBarBase& bar, LPaintContext& context, LInfoBarCloseButton& close,
                                      int hoverCommand, int pressedCommand) {
    // A part moves by one pixel while it is both pressed and hovered, which makes it look pushed
    // in.
    const int f = close.command == pressedCommand && close.command == hoverCommand ? 1 : 0;
    context.SetStrokeColor(colours[0]);
    context.SetStrokeWidth(1);
    context.SetLineDash(nullptr, 0, 0);
    const int gap = bar.Gap();
    const int c = bar.GetWidth() + f - gap;
    // Integer division sets the cross's unit: a character width of 8 gives 12 / 6 = 2, so a cross
    // 16 pixels wide. Three parallel lines form each diagonal.
    const int g = Round(bar.GetOwnerWindow()->GetCharWidthPx() * 1.5f) / 6;
    const int left = c - 8 * g;
    const int hb = bar.BarHeight();
    const int l = f + (hb - 1) / 2;
    const int m = l + 1;
    context.DrawLine(left, m - 4 * g, c, l + 4 * g + 1);
    context.DrawLine(c - 7 * g, m - 4 * g, c, l + 3 * g + 1);
    context.DrawLine(left, m - 3 * g, c - g, l + 4 * g + 1);
    context.DrawLine(left, l + 3 * g + 1, c, m - 5 * g);
    context.DrawLine(left, l + 2 * g + 1, c - g, m - 5 * g);
    context.DrawLine(c - 7 * g, l + 3 * g + 1, c, m - 4 * g);
    ResetStroke(context);
    // The clickable area is larger than the cross, with a gap on both sides and the bar's full
    // height.
    close.rect = LRectangle{left - gap, 0, c + gap, hb};
}

void LInfoBarPainter::DrawButton(LInfoBarBase& bar, LPaintContext& context, int x, int width, LInfoBarButton& button,
                                 int hoverCommand, int pressedCommand) {
    const int f = button.command == pressedCommand && button.command == hoverCommand ? 1 : 0;
    const int hb = bar.BarHeight();
    const int g = f + (hb - 1) / 2;
    const int bh = bar.ButtonHeight();
    const int top = g - bh / 2 + 1;
    const int bottom = g + bh / 2 + 1;
    const int xf = x + f;
    context.SetStrokeColor(button.highlighted ? colours[0] : colours[1]);
    context.SetStrokeWidth(1);
    context.SetLineDash(nullptr, 0, 0);
    context.FillRect(LGuiSolidBrush(kButtonFill), float(xf + 1), float(top + 1), float(width - 2), float(bh - 3));
    // The half-pixel offset centres the one-pixel outline on whole pixels.
    context.StrokeRect(float(xf) + 0.5f, float(top) + 0.5f, float(width - 1), float(bottom - top - 1));
    ResetStroke(context);
    context.textColor = button.highlighted ? colours[3] : colours[4];
    context.DrawTextF(button.caption, kTextAlignCentre, kTextAlignMiddle, 1, kTextBreakChar, float(xf), float(top),
                      float(width), float(bh - 1), true);
    // Includes the pressed shift, so hit testing matches what was painted.
    button.rect = LRectangle{xf, top, x + width + f, bottom};
}
