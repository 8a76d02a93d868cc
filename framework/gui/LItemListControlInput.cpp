// Mouse, keys and timers of the item grid.
#include <algorithm>
#include <cctype>
#include <ctime>

#include "framework/core/LKey.h"
#include "framework/core/LKeyboard.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LEventView.h"
#include "framework/gui/LItemListControl.h"
#include "framework/gui/LWindow.h"

namespace {
// The four arrow codes are consecutive, and OnKey relies on that for its range test.
constexpr int kCodeLeft = 123, kCodeRight = 124, kCodeDown = 125, kCodeUp = 126;
constexpr int kCodeHome = 115, kCodePageUp = 116, kCodeEnd = 119, kCodePageDown = 121;
}  // namespace

// Remembers the band's fixed corner in content coordinates; -1 in either means that no band was
// started.
void LItemListControl::StartBand(int x, int y) {
    m_bandStartX = x;
    m_bandStartY = y;
}

// Selects on the press, except that deselecting with Shift or Command waits for the release. A
// plain press on an item that is already selected keeps the whole selection.
void LItemListControl::OnLButtonDown(int x, int y) {
    y += GetScrollY();
    m_lastClicked = -1;
    m_buttonDown = true;
    int hit = HitTest(x, y);
    bool multiple = (m_style & kStyleMultipleSelection) != 0;
    bool adding = LKeyboardIsModifierDown(kKeyShift) || LKeyboardIsModifierDown(kKeyCommand);
    Item* item = GetItem(hit);
    if (multiple && adding) {
        if (item && !item->selected) {
            // Tells OnLButtonUp that this press selected the item, so the same click does not
            // deselect it again.
            m_lastClicked = hit;
            ClickItem(hit, false, true);
        } else if (!item) {
            // The selection is kept here, and the band will toggle the items it covers.
            StartBand(x, y);
        }
    } else if (item) {
        if (!item->selected) {
            m_lastClicked = hit;
            Select(hit);
        }
    } else {
        ClearSelection();
        if (multiple) StartBand(x, y);
    }
    if (m_owner) m_owner->HideToolTip();
}

void LItemListControl::OnMouseMove(int x, int y) {
    // Kept relative to the visible area, because OnTimer needs it while the pointer rests outside
    // and no move arrives.
    m_pointerY = y;
    if (m_buttonDown) OnMouseDrag(x, y + GetScrollY());
    else OnMouseHover(x, y + GetScrollY());
}

void LItemListControl::MarkBand() {
    // The band may be drawn in any direction, so its corners are sorted first: from (200, 150) to
    // (50, 40) it covers 50 to 200 across and 40 to 150 down.
    int left = std::min(m_band.left, m_band.right), right = std::max(m_band.left, m_band.right);
    int top = std::min(m_band.top, m_band.bottom), bottom = std::max(m_band.top, m_band.bottom);
    for (Group& group : m_groups)
        for (auto& item : group.items) {
            const Rect& r = item->cellRect;
            // Worked out afresh on each call, so an item the band has left is unmarked. Cells that
            // merely touch the band's edge do not count, and selected stays untouched until
            // ApplyBand.
            item->inBand = r.left < right && r.right > left && r.top < bottom && r.bottom > top;
        }
}

void LItemListControl::OnMouseDrag(int x, int y) {
    if (m_passMouseUp) return;
    if (m_bandStartX >= 0 && m_bandStartY >= 0) {
        m_bandActive = true;
        m_band = {m_bandStartX, m_bandStartY, x, y};
        MarkBand();
        UpdateScrollRange();
        Invalidate();
        int visibleY = y - GetScrollY();
        // Past the upper or lower edge the timer takes over, so scrolling goes on without further
        // mouse moves.
        if (visibleY < 0 || visibleY > GetVisibleHeight()) m_timers.SetTimer(kTimerAutoScroll, 40);
        return;
    }
    m_bandStartX = m_bandStartY = -1;
}

void LItemListControl::ApplyBand() {
    m_bandStartX = m_bandStartY = -1;
    m_bandActive = false;
    bool changed = false;
    int i = 0;
    for (Group& group : m_groups)
        for (auto& item : group.items) {
            if (item->inBand) {
                item->inBand = false;
                // The band toggles: selected items under it are deselected, the others selected.
                item->selected = !item->selected;
                changed = true;
                // Keeps the anchor lowest. With anchor 4 and a band over 2 and 4, item 2 becomes
                // the anchor; with a band over 4 and 6, item 4 is deselected and the search below
                // finds 6.
                if (item->selected && (m_anchor < 0 || i < m_anchor)) m_anchor = i;
            }
            i++;
        }
    // A band that deselected the anchor leaves the first selected item as anchor.
    if (m_anchor >= 0 && !IsItemSelected(m_anchor)) {
        m_anchor = -1;
        for (int j = 0; j < m_itemCount; j++)
            if (IsItemSelected(j)) {
                m_anchor = j;
                break;
            }
    }
    if (changed && m_selectionCommand >= 0) SendToWindow(m_selectionCommand);
    UpdateScrollRange();
    Invalidate();
}

void LItemListControl::OnLButtonUp(int x, int y) {
    m_buttonDown = false;
    // Swallows one release and clears the flag, so the next click works as usual.
    if (m_passMouseUp) {
        m_passMouseUp = false;
        return;
    }
    y += GetScrollY();
    if (!m_bandActive) {
        m_bandStartX = m_bandStartY = -1;
        int hit = HitTest(x, y);
        bool adding = LKeyboardIsModifierDown(kKeyShift) || LKeyboardIsModifierDown(kKeyCommand);
        // The deselecting half of a Shift or Command click: the item was selected before the
        // press, as m_lastClicked would otherwise name it.
        if (adding && hit >= 0 && hit != m_lastClicked && IsItemSelected(hit)) ClickItem(hit, true, false);
        m_dragging = false;
    } else {
        // Stopped before the band is applied, so no later tick moves a finished band.
        m_timers.KillTimer(kTimerAutoScroll);
        ApplyBand();
    }
    m_lastClicked = -1;
    UpdateWindowControls();
}

void LItemListControl::OnMouseHover(int x, int y) {
    if (m_passMouseUp || m_bandActive || !m_owner) return;
    if (m_showCaptionTips)
        for (Group& group : m_groups)
            for (auto& item : group.items) {
                if (!item->captionRect.Contains(x, y)) continue;
                if (item->captionCut) {
                    int left = 0, top = 0, w, h, wx = 0, wy = 0;
                    m_owner->GetViewRectInWindow(GetView(), &left, &top, &w, &h);
                    m_owner->GetWindowPosPixels(&wx, &wy);
                    // The tip is centred under the caption in screen pixels: a window at 100, a
                    // view 20 inside it and a caption from 40 to 140 give 210. The vertical place
                    // also takes off the scroll position, since captionRect is in content
                    // coordinates.
                    int tipX = wx + left + (item->captionRect.left + item->captionRect.right) / 2;
                    int tipY = wy + m_owner->GetTitleBarHeight() + top + item->captionRect.bottom - GetScrollY();
                    m_owner->ShowOwnBubbleTip(item->text, tipX, tipY);
                }
                return;
            }
    m_owner->HideToolTip();
}

void LItemListControl::OnMouseEnter() { m_pointerOutside = false; }

void LItemListControl::OnMouseLeave() {
    m_pointerOutside = true;
    // With the button still held the band goes on, so it can be dragged outside to scroll. Without
    // it the release was missed, and the band is applied now.
    if (m_bandActive && !m_buttonDown) {
        m_timers.KillTimer(kTimerAutoScroll);
        ApplyBand();
    }
    if (m_owner && m_owner->IsAlive()) m_owner->HideToolTip();
}

void LItemListControl::OnRButtonDown(int x, int y) {
    int hit = HitTest(x, y + GetScrollY());
    // A right click on a selected item keeps a multiple selection; on another item it selects that
    // one alone.
    if (hit < 0) ClearSelection();
    else if (!IsItemSelected(hit)) Select(hit);
}

void LItemListControl::OnMouseWheelY(int x, int y, int delta) {
    // The pointer's place in the visible area decides, however far the grid scrolled.
    if (x < 1 || x >= GetVisibleWidth() || y <= 0 || y >= GetVisibleHeight()) return;
    // A positive delta scrolls towards the top. SetScrollPosition keeps the result in range.
    SetScrollPosition(GetScrollY() - delta);
}

namespace {
uint64_t MonotonicMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 5 s and 250000000 ns give 5250.
    return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}
}  // namespace

// Null goes back to the monotonic system clock.
void LItemListControl::SetTypeAheadClock(TypeAheadClock clock) { m_typeAheadClock = clock; }

uint64_t LItemListControl::TypeAheadNow() const { return m_typeAheadClock ? m_typeAheadClock() : MonotonicMs(); }

const char* LItemListControl::GetTypeAhead() const {
    // At a delay of 1000 and a last key at 5000, the prefix still counts at 5999 and is gone at
    // 6000. The stored text is left for OnKey to empty.
    if (TypeAheadNow() - m_typeAheadLastMs >= m_typeAheadDelayMs) return "";
    return m_typeAhead.GetText();
}

void LItemListControl::OnTimer(int id) {
    if (id != kTimerAutoScroll) return;
    // A tick without the button ends the scrolling; if the pointer is outside, it also applies a
    // band that is still open.
    if (!m_buttonDown) {
        if (m_pointerOutside && m_bandActive) {
            ApplyBand();
            UpdateWindowControls();
        }
        return;
    }
    int t = GetScrollY(), p = m_pointerY + t, visible = GetVisibleHeight();
    if (p < t - 1) {
        SetScrollPosition(p + 1);
        // The band's moving corner follows the pointer by the scrolled distance. With scroll 200
        // and the pointer 20 above the view, p is 180, the scroll becomes 181 and the corner 161,
        // which is 181 - 20.
        m_band.bottom = 2 * p - t + 1;
    } else if (p > t + visible) {
        // The further the pointer is below the view, the faster it scrolls: at scroll 100, 300
        // visible and pointer 330, d is 30, the scroll becomes 130 and the corner 460.
        int d = p - t - visible;
        SetScrollPosition(t + d);
        m_band.bottom = p + d;
    }
    MarkBand();
    Invalidate();
    m_timers.SetTimer(kTimerAutoScroll, 40);
}

void LItemListControl::OnBackingScaleChanged(double scale) {
    double old = GetBackingScale();
    if (!GetView()) return;
    auto rescale = [&](int v) { return int(v * scale / old + 0.5); };
    m_imageWidth = rescale(m_imageWidth), m_imageHeight = rescale(m_imageHeight);
    // Cells must be scaled here, because SetImageSize takes the larger of old and new and would
    // keep them too big after a change to a smaller scale.
    m_cellWidth = rescale(m_cellWidth), m_cellHeight = rescale(m_cellHeight);
    UpdateFonts();
}

bool LItemListControl::OnKeyDown(const LKey& key) { return OnKey(key); }

// Turns the anchor into a column and a row counted through all groups, moves one step and turns
// the result back into an index. With 3 columns and groups of 5 and 4 items, Down from item 4 goes
// from row 1 to row 2, the second group's first row, and selects item 6.
bool LItemListControl::MoveByArrow(int keyCode) {
    if (m_anchor < 0) {
        Select(0);
        EnsureVisible(0);
        return true;
    }
    // (column, row) of the anchor, rows counted through the groups.
    int rowBase = 0, column = 0, row = 0;
    for (const Group& group : m_groups) {
        int count = int(group.items.size()), columns, rows;
        // Empty groups take no rows, and their column count may be 0, which must not reach the
        // division.
        if (!count) continue;
        GetGrid(count, &columns, &rows);
        int start = GroupStart(group);
        if (m_anchor >= start && m_anchor < start + count) {
            column = (m_anchor - start) % columns;
            row = rowBase + (m_anchor - start) / columns;
            break;
        }
        rowBase += rows;
    }
    switch (keyCode) {
    case kCodeLeft: column--; break;
    case kCodeRight: column++; break;
    case kCodeDown: row++; break;
    default: row--; break;
    }
    row = std::max(row, 0);
    int target = -1;
    rowBase = 0;
    for (const Group& group : m_groups) {
        int count = int(group.items.size()), columns, rows;
        if (!count) continue;
        GetGrid(count, &columns, &rows);
        if (row < rowBase + rows) {
            // The column is clamped, so Left and Right stop at the row's ends instead of wrapping.
            int r = std::clamp(row - rowBase, 0, rows - 1), c = std::clamp(column, 0, columns - 1);
            // A short last row is limited to the group's last item: with 5 items in 3 columns,
            // Down from item 2 gives 5 and is cut to 4.
            target = std::min(GroupStart(group) + r * columns + c, GroupStart(group) + count - 1);
            break;
        }
        rowBase += rows;
    }
    // Below the last row target stays -1, so the selection stays and EnsureVisible does nothing.
    if (target >= 0 && target != m_anchor) Select(target);
    EnsureVisible(target);
    return true;
}

bool LItemListControl::OnKey(const LKey& key) {
    LEventView* view = GetView();
    if (!view || !m_owner || !m_owner->IsControlShown(GetControlId())) return false;
    int code = int(key.GetVirtualKey());
    uint32_t character = key.GetChar();
    if (!character && code >= kCodeLeft && code <= kCodeUp) return MoveByArrow(code);
    if (code == kCodeHome || code == kCodePageUp || code == kCodeEnd || code == kCodePageDown) {
        // These keys scroll without changing the selection, and count as handled even when there
        // is nothing to scroll.
        if (!IsVerticalScrollNeeded()) return true;
        int visible = GetVisibleHeight(), maximum = std::max(m_contentHeight - visible, 0), y = GetScrollY();
        if (code == kCodeHome) y = 0;
        else if (code == kCodePageUp) y = std::max(y - visible, 0);
        else if (code == kCodeEnd) y = maximum;
        else y = std::min(y + visible, maximum);
        SetScrollPosition(y);
        return true;
    }
    // Leaves control characters, delete and shortcuts with Command, Option or Control unhandled.
    if (character >= 0x20 && character != 0x7F && !(key.code & (kKeyCommand | kKeyOption | kKeyControl))) {
        // The prefix is forgotten by time, not by a timer, so a busy main loop never keeps
        // or drops it at the wrong moment.
        uint64_t now = TypeAheadNow();
        if (now - m_typeAheadLastMs >= m_typeAheadDelayMs) m_typeAhead.Empty();
        m_typeAheadLastMs = now;
        uint32_t c = character;
        if (!(key.code & kKeyShift) && c < 0x80) c = uint32_t(tolower(int(c)));
        // Holds any single character, as UTF-8 needs at most 4 bytes and the terminator.
        char utf8[8] = {};
        const uint32_t text[2] = {c, 0};
        LUtf32ToUtf8(utf8, text, sizeof utf8);
        m_typeAhead.Append(utf8);
        // Typing b and then a in time searches for "ba" from the first item. Without a match the
        // result is -1, the selection stays and the prefix is kept.
        int found = FindAndSelect(m_typeAhead.GetText(), false);
        EnsureVisible(found);
        return true;
    }
    return false;
}
