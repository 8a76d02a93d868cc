/*
 * Keeps two sets of boxes and arrows, paints the active one and turns mouse events into
 * highlights, tool tips and commands. OnSize alone chooses the set, so boxes added later do not
 * switch it until the next size change. DrawContent records the scroll origin it painted with, and
 * hit tests and invalidation reuse it to match the pixels on screen. The hover marks set by
 * OnMouseMove decide which tip OnMouseOther shows. Sizes go through ToPixels, which needs the font
 * from Attach or a window.
 */
#include "framework/gui/LBlockDiagramPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/gui/LEventView.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LGuiBrush.h"
#include "framework/platform/LPaintContext.h"

LBlockDiagramPanel::~LBlockDiagramPanel() {
    FreeLists();
    LPaintControl::Detach();
}

void LBlockDiagramPanel::FreeLists() {
    for (LBlockDiagramArrow** list : {&m_compactArrows, &m_arrows})
        while (LBlockDiagramArrow* arrow = *list) {
            *list = arrow->next;
            delete arrow;
        }
    for (LBlockDiagramBlock** list : {&m_compactBlocks, &m_blocks})
        while (LBlockDiagramBlock* block = *list) {
            *list = block->next;
            delete block;
        }
}

bool LBlockDiagramPanel::Attach(LWindow* window, int id) {
    m_commandWindow = window;
    m_panelId = id;
    // The view must exist before the panel binds to it, and the backing scale then sizes the font.
    // If either step fails no font is made here, and ToPixels can only go by the window's
    // character height.
    if (!window || !window->CreatePaintControlAt(id, {true, true})) return false;
    if (!AttachToWindow(window, id)) return false;
    LEventView* content = window->GetContentEventView();
    float scale = float(content ? content->GetBackingScale() : window->GetBackingScale());
    m_captionFont.Create("Arial", true, false, 0, kSystemFontSize * scale);
    m_compactCaptionFont.Assign(m_captionFont);
    m_hasFont = true;
    return true;
}

namespace {
// Links the box at the head of a layout's list and grows that layout's extent.
void LinkBlock(LBlockDiagramBlock* block, LBlockDiagramBlock*& list, float& width, float& height) {
    if (!block) return;
    // New boxes go to the head, so loops meet the newest first. panel is left as the caller set
    // it, and a box without it is neither drawn nor hit.
    block->next = list;
    list = block;
    width = std::max(width, block->x + block->width + 1);
    height = std::max(height, block->y + block->height + 1);
}
}  // namespace

void LBlockDiagramPanel::AddBlock(LBlockDiagramBlock* block) {
    LinkBlock(block, m_blocks, m_extentWidth, m_extentHeight);
}

void LBlockDiagramPanel::AddCompactBlock(LBlockDiagramBlock* block) {
    LinkBlock(block, m_compactBlocks, m_compactExtentWidth, m_compactExtentHeight);
}

void LBlockDiagramPanel::AddArrow(LBlockDiagramArrow* arrow) {
    if (!arrow) return;
    arrow->next = m_arrows;
    m_arrows = arrow;
}

void LBlockDiagramPanel::AddCompactArrow(LBlockDiagramArrow* arrow) {
    if (!arrow) return;
    arrow->next = m_compactArrows;
    m_compactArrows = arrow;
}

void LBlockDiagramPanel::Clear() {
    FreeLists();
    m_extentWidth = m_extentHeight = 1;
    m_compactExtentWidth = m_compactExtentHeight = 1;
}

void LBlockDiagramPanel::SetBackgroundImage(int id) {
    if (id > 0) m_backgroundImage.LoadById(id);
    else m_backgroundImage.Clear();
    Invalidate();
}

float LBlockDiagramPanel::ToPixels(float v) const {
    // The line height is rounded before scaling, so sizes stay proportional: 14.4 becomes 14 and
    // 2.5 units give 35 pixels, where the fallback below rounds the product to 36.
    if (m_hasFont && m_captionFont.HasFont())
        return float(int(m_captionFont.GetPointSize() * LGuiFontGetHeightPerPoint() + 0.5f)) * v;
    if (LWindow* window = GetWindow()) return float(int(v * window->GetCharHeightPx() + 0.5f));
    return 0;
}

void LBlockDiagramPanel::ActiveExtent(float* width, float* height) const {
    *width = m_compact ? m_compactExtentWidth : m_extentWidth;
    *height = m_compact ? m_compactExtentHeight : m_extentHeight;
}

void LBlockDiagramPanel::InvalidateBlock(const LBlockDiagramBlock* block) {
    if (!block || !block->panel) return;
    // Uses the origin of the last paint, where the box now appears. Moving the corner back 5 needs
    // 10 more in size: 40 to 140 becomes 35 to 145.
    int x = int(ToPixels(block->x) - m_paintOriginX), y = int(ToPixels(block->y) - m_paintOriginY);
    InvalidateRect(x - 5, y - 5, int(ToPixels(block->width)) + 10, int(ToPixels(block->height)) + 10);
}

void LBlockDiagramPanel::MeasureContent(LPaintContext&, int* width, int* height) {
    *width = *height = 0;
    if (IsViewDisabled()) return;
    float w, h;
    ActiveExtent(&w, &h);
    *width = int(ToPixels(w));
    *height = int(ToPixels(h));
}

void LBlockDiagramPanel::DrawContent(LPaintContext& context, int&, int&, int) {
    float x = std::trunc(context.rectX), y = std::trunc(context.rectY);
    float w = std::trunc(context.rectWidth), h = std::trunc(context.rectHeight);
    if (IsViewDisabled()) {
        context.FillRect(LGuiSolidBrush(LGuiColorAlpha::FromBytes(0x64, 0x64, 0x64)), x, y, w, h);
        return;
    }
    context.FillRect(LGuiSolidBrush(LGuiColorAlpha{m_backgroundColor, 255}), x, y, w, h);
    int imageW = 0, imageH = 0;
    m_backgroundImage.image.GetSize(imageW, imageH);
    if (m_backgroundImage.image.HasImage() && imageH > 0) {
        // The picture keeps to the visible corner (content is drawn in visible coordinates).
        int drawHeight = std::min(imageH, 120);
        // At most 120 pixels high with its proportions kept: 300 by 240 is drawn 150 by 120, while
        // a lower picture keeps its size.
        int drawWidth = int(float(imageW) / float(imageH) * float(drawHeight));
        float left = float(GetViewWidth() - drawWidth - 10), top = float(GetViewHeight() - drawHeight - 10);
        m_backgroundImage.image.Draw(&context, 1.0f,
                                     LBoundingBox2T<float>{left, top, left + drawWidth, top + drawHeight},
                                     LBoundingBox2T<float>{0, 0, float(imageW), float(imageH)});
    }
    m_paintOriginX = float(GetOriginX());
    m_paintOriginY = float(GetOriginY());
    // Boxes go first, so that arrows lie over them.
    for (LBlockDiagramBlock* block = GetBlocks(); block; block = block->next)
        block->Draw(context, this, m_paintOriginX, m_paintOriginY);
    for (LBlockDiagramArrow* arrow = m_compact ? m_compactArrows : m_arrows; arrow; arrow = arrow->next)
        arrow->Draw(context, m_paintOriginX, m_paintOriginY);
}

void LBlockDiagramPanel::OnMouseMove(int x, int y) {
    for (LBlockDiagramBlock* block = GetBlocks(); block; block = block->next) {
        // The loop does not stop at a hit, since the box the mouse left must lose its highlight as
        // well as the new one gain it; only changes repaint.
        bool inside = block->HitTest(x, y, m_paintOriginX, m_paintOriginY);
        if (inside == block->hover) continue;
        block->hover = inside;
        InvalidateBlock(block);
    }
}

void LBlockDiagramPanel::OnMouseLeave() { HideTip(); }

void LBlockDiagramPanel::OnLButtonDown(int x, int y) {
    m_pressX = x;
    m_pressY = y;
}

void LBlockDiagramPanel::OnLButtonUp(int x, int y) {
    if (!m_commandWindow || !GetBlocks()) return;
    HideTip();
    // Press and release must be less than 2.31 units apart on each axis, 32.34 pixels at a line
    // height of 14.
    float tolerance = ToPixels(2.31f);
    for (LBlockDiagramBlock* block = GetBlocks(); block; block = block->next) {
        if (!block->HitTest(x, y, m_paintOriginX, m_paintOriginY) || block->command <= 0) continue;
        if (!(std::abs(m_pressX - x) < tolerance && std::abs(m_pressY - y) < tolerance)) continue;
        // The loop stops here, so one click sends one command and the list is not read after a
        // handler that may have cleared it.
        m_commandWindow->OnCommand(block->command, 0);
        return;
    }
}

void LBlockDiagramPanel::OnMouseOther(int x, int y) {
    for (LBlockDiagramBlock* block = GetBlocks(); block; block = block->next)
        if (block->hover) {
            if (block->tooltip[0]) ShowBlockTip(block, x, y);
            else HideTip();
            return;
        }
    HideTip();
}

void LBlockDiagramPanel::ShowBlockTip(const LBlockDiagramBlock* block, int x, int y) {
    LWindow* window = GetWindow();
    if (!window || !block) return;
    int wx = 0, wy = 0, vx = 0, vy = 0, vw, vh;
    window->GetWindowPosPixels(&wx, &wy);
    window->GetViewRectInWindow(GetView(), &vx, &vy, &vw, &vh);
    window->ShowOwnBubbleTip(block->tooltip, wx + vx + x, wy + window->GetTitleBarHeight() + vy + y);
}

void LBlockDiagramPanel::HideTip() {
    LWindow* window = GetWindow();
    if (window && window->IsAlive()) window->HideToolTip();
}

void LBlockDiagramPanel::OnSize() {
    if (!m_commandWindow) return;
    LEventView* view = m_commandWindow->GetControlEventView(m_panelId);
    double w = 0, h = 0;
    if (view) view->GetPaintSizePoints(&w, &h);
    double scale = view ? view->GetBackingScale() : 1;
    int viewWidth = int(w * scale), viewHeight = int(h * scale);
    bool wasCompact = m_compact;
    // The normal extent is tested even while compact is shown, so the choice does not depend on
    // the present layout. At 14 pixels a unit, 50 units need 700 and give way to compact in a view
    // of 699.
    m_compact = ToPixels(m_extentWidth) > float(viewWidth) && m_compactBlocks;
    // The document follows the layout shown.
    if (m_compact != wasCompact) UpdateContentSize();
    float ew, eh;
    ActiveExtent(&ew, &eh);
    // The furthest scroll that still fills the view: content of 700 in a view of 400 allows 300,
    // and content that fits allows 0. A shorter layout could otherwise leave the origin past its
    // end.
    int maxY = std::max(int(ToPixels(eh)) - viewHeight, 0);
    if (GetOriginY() > maxY) SetScrollY(maxY);
}
