/*
 * Paints the catalogue's tile list and feature pane and turns mouse input into messages for their
 * window. Drawing and hit testing share geometry: Lay and Paint store the rectangles that the
 * mouse handlers test, in content coordinates for the scrolling tiles and in view coordinates for
 * the features. Moving the mouse sets hovered and tipShown, and tipShown must be set for a click
 * to run anything. A tile's button runs on release, a feature on press. Right clicks go through a
 * shared context item that the window reads when the menu command arrives.
 */
#include "app/installwindows/LSuitePanes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "framework/gui/LEventView.h"
#include "framework/gui/LGuiFontFromControl.h"
#include "framework/gui/LInterWinMessageHandler.h"
#include "framework/gui/LMouseHandler.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LDrawTextFormat.h"
#include "framework/platform/LGuiBrush.h"
#include "framework/platform/LPaintContext.h"

namespace {

int Near(float x) { return int(std::floor(x + 0.5f)); }

LGuiColorAlpha Rgb(int r, int g, int b) {
    return LGuiColorAlpha::FromBytes(uint8_t(std::clamp(r, 0, 255)), uint8_t(std::clamp(g, 0, 255)),
                                     uint8_t(std::clamp(b, 0, 255)));
}

// Measures wrapped text in a box of practically unlimited height and rounds up, so the last line
// is not cut. A font without a description leaves the context's font in use; that font is restored
// afterwards, since the caller goes on drawing with the same context.
int TextHeight(LPaintContext& context, const LGuiFont& font, const char* text, int width) {
    LGuiFont saved(context.font);
    if (font.GetDescription()) context.font = font;
    LDrawTextFormat format;
    format.wrap = 1;
    float w = 0, h = 0;
    context.MeasureText(&w, &h, text, LBoundingBox2T<float>{0, 0, float(std::max(width, 1)), 1e6f}, format);
    context.font = saved;
    return int(std::ceil(h));
}

// Unlike TextHeight it does not ask for wrapping and gives no box to fit; 40.2 counts as 41,
// leaving room for the last glyph.
int TextWidth(LPaintContext& context, const LGuiFont& font, const char* text) {
    LGuiFont saved(context.font);
    if (font.GetDescription()) context.font = font;
    LDrawTextFormat format;
    float w = 0, h = 0;
    context.MeasureText(&w, &h, text, LBoundingBox2T<float>{}, format);
    context.font = saved;
    return int(std::ceil(w));
}

// Font and text colour are put back after drawing, so each call stands alone and the order of
// calls does not affect their look.
void DrawTextIn(LPaintContext& context, const LGuiFont& font, const LGuiColorAlpha& colour, const char* text, int x,
                int y, int width, int height, int hAlign = 0, int vAlign = 0) {
    LGuiFont saved(context.font);
    LGuiColorAlpha savedColour = context.textColor;
    if (font.GetDescription()) context.font = font;
    context.textColor = colour;
    context.DrawTextF(text, hAlign, vAlign, 1, 0, float(x), float(y), float(width), float(height), true);
    context.font = saved;
    context.textColor = savedColour;
}

}  // namespace

void ShowSuiteContextMenu(LWindow* window, SuiteContextItem* slot, const SuiteContextItem& item, int controlId,
                          float xPt, float yPt) {
    if (!window || !item.program) return;
    // Stored before the menu opens, because the menu command carries only an id and its handler
    // finds the item here.
    if (slot) *slot = item;
    LPopupMenu menu;
    if (!menu.Create(window, "")) return;
    menu.AddItem(kSuiteRunContextItemCommand, "起動...");
    menu.Popup(window, controlId, false, xPt, yPt);
}

// Returns false without sending when the window is unset or no longer alive. The rows travel as
// integers, so the receiver must cast them back in the same order.
bool LSuitePaneBase::SendToWindow(int message, const void* data1, const void* data2) {
    if (!window || !window->IsAlive()) return false;
    return LInterWinSendMessage(window->GetViewHandle(), message, int64_t(intptr_t(data1)), int64_t(intptr_t(data2)));
}

// Mouse positions are in pixels and the menu wants points: x = 300 at scale 2 opens at 150. A
// scale of zero or less counts as 1.
void LSuitePaneBase::ContextMenu(const SuiteContextItem& item, int x, int y, double scale) {
    float s = float(scale > 0 ? scale : 1);
    ShowSuiteContextMenu(window, contextItem, item, controlId, float(x) / s, float(y) / s);
}

bool LSuitePaneBase::AttachFonts(LWindow* owner, int id) {
    // Kept first, since later messages, tips and menus all go through this window and control id.
    window = owner;
    controlId = id;
    bulletIcon.LoadById(313);
    // System size - 2, - 2 underlined, + 2 bold, at the window's backing scale.
    float base = kSystemFontSize;
    // The size argument is a factor, not a size: for a base of 12, (base - 2) / base is 10 / 12.
    // base must be a float, as whole-number division would give 0.
    LGuiFontFromControl::CreateFromControlScaled(smallFont, owner, id, nullptr, 0, 0, 0, (base - 2) / base, 0);
    LGuiFontFromControl::CreateFromControlScaled(smallLinkFont, owner, id, nullptr, 0, 0, 2, (base - 2) / base, 0);
    LGuiFontFromControl::CreateFromControlScaled(titleFont, owner, id, nullptr, 2, 0, 0, (base + 2) / base, 0);
    return true;
}

bool LSuiteTileList::Attach(LWindow* owner, int id) {
    // The fonts are made from the control, so a failed attach ends here. The two name fonts share
    // one size and differ in the underline that marks the hovered tile.
    if (!LScrolledPaintControl::AttachToWindow(owner, id)) return false;
    AttachFonts(owner, id);
    float base = kSystemFontSize;
    LGuiFontFromControl::CreateFromControlScaled(nameFont, owner, id, nullptr, 0, 0, 0, (base + 4) / base, 0);
    LGuiFontFromControl::CreateFromControlScaled(nameHoverFont, owner, id, nullptr, 0, 0, 2, (base + 4) / base, 0);
    LGuiFontFromControl::CreateFromControlScaled(buttonFont, owner, id, nullptr, 2, 0, 0, (base + 2) / base, 0);
    LGuiFontFromControl::CreateFromControlScaled(textFont, owner, id, nullptr, 0, 0, 0, 1.0f, 0);
    return true;
}

void LSuiteTileList::SetTiles(const std::vector<SuiteTile>& tiles) {
    m_items.clear();
    for (const SuiteTile& tile : tiles) m_items.push_back(Item{tile});
    // hovered is an index into the old list and would point at an unrelated tile in the new one.
    // Rebuilding the items also drops a held press.
    hovered = -1;
    tipShown = false;
    SetTip("");
    SetScrollY(0);
    FitToContent();
}

// Lays out the tiles from top to bottom and returns the content height. Measuring and painting
// share this one pass so that what is drawn matches what HitTile tests; the rectangles are stored
// in both cases, and paint only adds the drawing.
int LSuiteTileList::Lay(LPaintContext& context, bool paint) {
    float w = window ? window->GetCharWidthPx() : 7, h = window ? window->GetCharHeightPx() : 14;
    int V = GetWidthWithoutScroller();
    int sp = Near(0.7f * h), x0 = Near(1.5f * w), bh = Near(1.8f * h);
    // Leaves room for the button and a gap. With w = 7 and V = 500 the description is 366 wide and
    // runs from 11 to 377, while the button spans 388 to 486.
    int descWidth = V - Near(13.5f * w) - Near(1.5f * w) - 4 * Near(w);
    int y = sp / 2, total = sp / 2;
    for (size_t i = 0; i < m_items.size(); i++) {
        Item& item = m_items[i];
        const SuiteProgramRow& program = *item.tile.program;
        bool isHovered = int(i) == hovered;
        const LGuiFont& name = isHovered ? nameHoverFont : nameFont;
        int nameHeight = TextHeight(context, name, program.displayName, V);
        int descHeight = TextHeight(context, textFont, program.description, descWidth);
        // H is the row's height with room for at least the button, which is centred in it. With h
        // = 14, a name of 20 and a description of 15, H is 36 + 10 = 46, and the 25-high button
        // runs from y + 11 to y + 36.
        int H = std::max(nameHeight + descHeight + 1, bh) + sp;
        item.rect = {x0, y, x0 + V, y + nameHeight + 1 + descHeight + sp};
        item.button.left = V - Near(13.5f * w) + Near(1.5f * w) - 4 * Near(w);
        item.button.right = V - 2 * Near(w);
        item.button.top = y + H / 2 - bh / 2;
        item.button.bottom = item.button.top + bh;
        if (paint) {
            // Rectangles are kept in content coordinates and only drawing subtracts the scroll
            // origin: a tile at 250 with the origin at 200 is drawn at 50.
            int top = GetOriginY();
            auto shift = [&](int v) { return v - top; };
            DrawTextIn(context, name, Rgb(17, 34, 204), program.displayName, x0, shift(y), V - x0, nameHeight);
            DrawTextIn(context, textFont, isHovered ? Rgb(10, 48, 0) : Rgb(0, 0, 0), program.description, x0,
                       shift(y + nameHeight + 1), descWidth, descHeight);
            // The button: green for a program to install, blue-green for one to run.
            int r = 83, g = 215, b = item.tile.installed ? 192 : 92;
            // The pressed look takes precedence over the hover look, so a held button darkens
            // although the pointer is on it.
            bool looksPressed = item.LooksPressed();
            if (looksPressed) {
                r -= 10, g -= 40, b -= 30;
            } else if (isHovered && item.linkHovered) {
                r += 30, g += 30, b += 30;
            }
            const SuiteRect& k = item.button;
            // The gradient runs from 5% brighter to 13% darker than the base colour: a plain
            // button's green of 215 goes from 226 to 187.
            context.FillGradient(Rgb(Near(r * 1.05f), Near(g * 1.05f), Near(b * 1.05f)),
                                 Rgb(Near(r * 0.87f), Near(g * 0.87f), Near(b * 0.87f)), true, float(k.left),
                                 float(shift(k.top)), float(k.right - k.left), float(k.bottom - k.top));
            context.SetStrokeWidth(1);
            context.SetStrokeColor(looksPressed ? Rgb(209, 209, 209) : Rgb(129, 130, 135));
            context.StrokeRect(float(k.left - 1), float(shift(k.top) - 1), float(k.right - k.left + 2),
                               float(k.bottom - k.top + 2));
            if (looksPressed) context.StrokeRect(float(k.left), float(shift(k.top)), float(k.right - k.left),
                                                 float(k.bottom - k.top));
            DrawTextIn(context, buttonFont, Rgb(255, 255, 255), item.tile.installed ? "ソフトを実行" : "ソフトを開く",
                       k.left, shift(k.top), k.right - k.left, k.bottom - k.top, 1, 1);
        }
        y += nameHeight + 1 + descHeight + sp;
        // y moves on by the text's height alone, while total allows for the button, so the content
        // is tall enough for a last row whose button is higher than its text.
        total += H;
    }
    return std::max(total, y);
}

// Measuring also refreshes the rectangles that HitTile uses, since Lay stores them without
// painting.
void LSuiteTileList::MeasureContent(LPaintContext& context, int* width, int* height) {
    *width = GetWidthWithoutScroller();
    *height = Lay(context, false);
}

void LSuiteTileList::DrawContent(LPaintContext& context, int& visibleHeight, int& visibleWidth, int) {
    context.FillRect(LGuiBrush(kBrushSolid, Rgb(255, 255, 255)), 0, 0, float(visibleWidth), float(visibleHeight));
    Lay(context, true);
}

// Expects content coordinates, so callers add GetOriginY() to the mouse's y first. Gives -1 when
// no tile is hit.
int LSuiteTileList::HitTile(int x, int y) const {
    for (size_t i = 0; i < m_items.size(); i++)
        if (m_items[i].rect.Holds(x, y) || m_items[i].button.Holds(x, y)) return int(i);
    return -1;
}

void LSuiteTileList::SetTip(const char* text) {
    if (window && controlId) window->SetControlToolTip(controlId, text);
}

// The pointer leads into m_items and is good only until SetTiles rebuilds the list.
SuiteProgramItem* LSuiteTileList::PressedItem() {
    for (Item& item : m_items)
        if (item.pressed) return &item;
    return nullptr;
}

// Besides the hover and the tip this gives up a held press, which is how OnMouseDrag and
// OnMouseLeave cancel a click.
void LSuiteTileList::ClearHover() {
    // A cursor the search field hid while typing comes back with the arrow.
    if (GetView()) GetView()->ShowLinkCursor(false);
    SetTip("");
    tipShown = false;
    hovered = -1;
    for (Item& item : m_items) item.pressed = item.linkHovered = false;
    Invalidate();
}

void LSuiteTileList::OnMouseMove(int x, int y) {
    // While a button is held, moves count as drags. They are passed on before y is shifted,
    // because OnMouseDrag adds the scroll origin itself.
    if (PressedItem()) {
        OnMouseDrag(x, y);
        return;
    }
    y += GetOriginY();
    int hit = HitTile(x, y);
    if (hit < 0) {
        ClearHover();
        return;
    }
    // Setting the hand also shows a cursor that typing in the search field hid.
    if (GetView()) GetView()->ShowLinkCursor(true);
    Item& item = m_items[size_t(hit)];
    bool onButton = item.button.Holds(x, y);
    if (hovered != hit || item.linkHovered != onButton) {
        // Entering another tile, or the button, sets the tip afresh.
        for (Item& other : m_items) other.linkHovered = false;
        tipShown = false;
    }
    item.linkHovered = onButton;
    // The tip is built only on entering a tile or crossing the edge of its button; further moves
    // within the same part skip this block. Names too long for the buffer are cut.
    if (!tipShown) {
        hovered = hit;
        tipShown = true;
        char tip[600];
        const char* name = item.tile.program->displayName;
        if (!onButton)
            snprintf(tip, sizeof tip, "クリックして%sのウェブサイトを表示する", name);
        else if (item.tile.installed)
            snprintf(tip, sizeof tip, "クリックして%sを起動", name);
        else
            snprintf(tip, sizeof tip, "クリックして%sをインストールし実行", name);
        SetTip(tip);
        FitToContent();
    }
}

void LSuiteTileList::OnMouseDrag(int x, int y) {
    // Leaving the control with the button held gives the press up: the release runs nothing.
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) {
        if (PressedItem()) ClearHover();
        return;
    }
    Item* item = PressedItem();
    if (!item) return;
    // The pressed look follows the pointer on and off the held button.
    bool onButton = item->button.Holds(x, y + GetOriginY());
    // Redraws only when the pointer crosses the button's edge, not on every move.
    if (onButton == item->linkHovered) return;
    item->linkHovered = onButton;
    Invalidate();
}

void LSuiteTileList::OnLButtonDown(int x, int y) {
    y += GetOriginY();
    int hit = HitTile(x, y);
    if (hit < 0) return;
    Item& item = m_items[size_t(hit)];
    if (item.button.Holds(x, y)) {
        // The press only arms the button; OnLButtonUp does the running. The capture brings drags
        // and the release here even when they happen outside the control.
        item.pressed = true;
        item.linkHovered = true;
        CaptureMouse();
        Invalidate();
    } else {
        // Outside the button the program's page opens on the press itself, with no release to wait
        // for.
        SendToWindow(kSuiteOpenPageMessage, item.tile.program, nullptr);
    }
}

void LSuiteTileList::OnLButtonUp(int x, int y) {
    // The capture and the pressed state are given up before the message is sent, because running
    // an item can open further windows and wait for an install.
    if (HasMouseCapture()) LMouseCaptureRelease();
    Item* item = PressedItem();
    if (!item) return;
    item->pressed = false;
    Invalidate();
    // Moving with the button held keeps tipShown: a release anywhere in the control runs.
    bool inside = x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight();
    if (tipShown && inside) SendToWindow(kSuiteRunItemMessage, item->tile.program, nullptr);
}

void LSuiteTileList::OnRButtonDown(int x, int y) {
    // The hit test takes content coordinates, but the menu gets the unshifted y because it opens
    // relative to the visible control. Only the button has a menu.
    int hit = HitTile(x, y + GetOriginY());
    if (hit < 0 || !m_items[size_t(hit)].button.Holds(x, y + GetOriginY())) return;
    ContextMenu({m_items[size_t(hit)].tile.program, nullptr}, x, y, GetBackingScale());
}

void LSuiteTileList::OnMouseLeave() { ClearHover(); }

bool LSuiteFeaturePane::Attach(LWindow* owner, int id) {
    if (!LPaintControl::Attach(owner, id)) return false;
    return AttachFonts(owner, id);
}

// Skips features whose program is not in the catalogue and those of the program named by
// kSuiteOwnProgramKey, compared without regard to case. Entries hold pointers to the rows, so the
// rows must outlive them.
void LSuiteFeaturePane::SetFeatures(const std::vector<const SuiteFeatureRow*>& features) {
    m_entries.clear();
    for (const SuiteFeatureRow* row : features) {
        const SuiteProgramRow* program = FindSuiteProgram(row->programKey);
        if (program && strcasecmp(program->programKey, kSuiteOwnProgramKey) != 0)
            m_entries.push_back(Entry{row, program});
    }
    hovered = -1;
    tipShown = false;
    Invalidate();
}

// Also stores each entry's rectangle for the mouse handlers, so a change of layout here moves the
// clickable areas with it.
void LSuiteFeaturePane::Paint(LPaintContext& context) {
    float w = window ? window->GetCharWidthPx() : 7, h = window ? window->GetCharHeightPx() : 14;
    context.FillRect(LGuiBrush(kBrushSolid, Rgb(255, 255, 255)), 0, 0, float(GetWidth()), float(GetHeight()));
    context.SetStrokeWidth(1);
    context.SetStrokeColor(Rgb(137, 140, 149));
    // The half-pixel inset centres the one-pixel line on the outermost pixels, keeping the whole
    // border inside the view.
    context.StrokeRect(0.5f, 0.5f, float(GetWidth() - 1), float(GetHeight() - 1));
    const char* title = "機能からソフトを選ぶ";
    int titleHeight = TextHeight(context, titleFont, title, GetWidth());
    DrawTextIn(context, titleFont, Rgb(0, 0, 0), title, Near(1.7f * w), 2, GetWidth(), titleHeight);
    // With w = 7, h = 14 and a title 18 high, the first entry starts at y = 23; its bullet covers
    // 21 to 31 across and its text begins at 35.
    int y = titleHeight + Near(0.2f * h) + 2;
    int x = Near(2 * w) + Near(3 * w);
    for (size_t i = 0; i < m_entries.size(); i++) {
        Entry& entry = m_entries[i];
        bool isHovered = int(i) == hovered;
        const char* text = entry.feature ? entry.feature->feature : entry.program->displayName;
        const LGuiFont& font = isHovered ? smallLinkFont : smallFont;
        int textWidth = TextWidth(context, font, text), textHeight = TextHeight(context, font, text, GetWidth());
        int bullet = Near(0.7f * h);
        if (bulletIcon.image.HasImage()) {
            int iw = 0, ih = 0;
            bulletIcon.image.GetSize(iw, ih);
            bulletIcon.image.Draw(&context, 1.0f,
                                  LBoundingBox2T<float>{float(Near(3 * w)), float(y + 2), float(Near(3 * w) + bullet), float(y + 2 + bullet)},
                                  LBoundingBox2T<float>{0, 0, float(iw), float(ih)});
        }
        DrawTextIn(context, font, isHovered ? Rgb(30, 144, 0) : Rgb(0, 50, 198), text, x, y, textWidth + 2, textHeight);
        DrawTextIn(context, smallLinkFont, Rgb(30, 144, 0), "ソフトを開く", x + textWidth + Near(3.3f * w), y,
                   GetWidth(), textHeight);
        // The clickable area runs from the text to the right edge, taking in the green label but
        // not the bullet.
        entry.rect = {x, y, GetWidth(), y + textHeight};
        y += Near(0.5f * h) + textHeight;
    }
}

void LSuiteFeaturePane::OnMouseMove(int x, int y) {
    int hit = -1;
    for (size_t i = 0; i < m_entries.size() && hit < 0; i++)
        if (m_entries[i].rect.Holds(x, y)) hit = int(i);
    if (GetView()) GetView()->ShowLinkCursor(hit >= 0);
    if (hit < 0) {
        if (window) window->SetControlToolTip(controlId, "");
        tipShown = false;
        // Tested before hovered is reset, so that moves over empty space repaint only when a
        // highlight has to be removed.
        if (hovered >= 0) Invalidate();
        hovered = -1;
        return;
    }
    // Set on each move over an entry and cleared on a move elsewhere; OnLButtonDown relies on it.
    tipShown = true;
    if (hit != hovered) {
        hovered = hit;
        char tip[600];
        snprintf(tip, sizeof tip, "クリックして%sを起動", m_entries[size_t(hit)].program->displayName);
        if (window) window->SetControlToolTip(controlId, tip);
        Invalidate();
    }
}

void LSuiteFeaturePane::OnMouseLeave() {
    if (GetView()) GetView()->ShowLinkCursor(false);
    hovered = -1;
    Invalidate();
}

void LSuiteFeaturePane::OnLButtonDown(int x, int y) {
    for (const Entry& entry : m_entries) {
        // Only the height picks the entry here. tipShown supplies the sideways test: a move onto
        // the bullet at x = 25 lies left of the text and clears it, so a press there runs nothing.
        if (y < entry.rect.top || y >= entry.rect.bottom) continue;
        if (tipShown) SendToWindow(kSuiteRunItemMessage, entry.program, entry.feature);
        return;
    }
}

void LSuiteFeaturePane::OnRButtonDown(int x, int y) {
    for (const Entry& entry : m_entries) {
        // Unlike the left click, this tests the whole rectangle. The feature goes along with the
        // program, so the menu command passes on the same pair as a click.
        if (!entry.rect.Holds(x, y)) continue;
        ContextMenu({entry.program, entry.feature}, x, y, GetBackingScale());
        return;
    }
}
