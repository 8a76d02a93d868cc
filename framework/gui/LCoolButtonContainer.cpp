/*
 * Passes cool button settings on to the window's peer and remembers which buttons it draws itself.
 * That list lets the destructor withdraw this object from the peer, which would otherwise keep a
 * pointer to it.
 */
#include "framework/gui/LCoolButtonContainer.h"

#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

namespace {
// Null for a missing or dying window, which turns the setters into no-ops.
LWindowPeer* PeerOf(LWindow* window) { return window && window->IsAlive() ? window->GetWindowManager() : nullptr; }
}  // namespace

LCoolButtonContainer::~LCoolButtonContainer() {
    // Also while the window is being torn down: a button may still be drawn then.
    if (LWindowPeer* peer = window ? window->GetWindowManager() : nullptr)
        for (int i = 0; i < m_drawnCount; i++) peer->SetButtonCustomDraw(m_drawn[i], nullptr);
    window = nullptr;
}

void LCoolButtonContainer::SetWindow(LWindow* w) { window = w; }

void LCoolButtonContainer::SetHoverBorder(int id, bool hoverOnly) {
    if (LWindowPeer* peer = PeerOf(window)) peer->SetButtonHoverBorder(id, hoverOnly);
}

void LCoolButtonContainer::SetDropDown(int id, int dropDownCommand, bool hoverOnly) {
    LWindowPeer* peer = PeerOf(window);
    if (!peer || !peer->IsDropDownButton(id)) return;
    peer->SetButtonHoverBorder(id, hoverOnly);
    window->SetButtonDropDownCommand(id, dropDownCommand);
}

void LCoolButtonContainer::SetCustomDraw(int id, bool on) {
    LWindowPeer* peer = PeerOf(window);
    if (!peer) return;
    int at = 0;
    while (at < m_drawnCount && m_drawn[at] != id) at++;
    if (on) {
        // Only buttons it can take back later are drawn by the container.
        if (at == m_drawnCount && m_drawnCount == kMaxDrawn) return;
        // The id is recorded only once the peer has agreed, and only if it is new, so switching a
        // button on twice uses one slot.
        if (!peer->SetButtonCustomDraw(id, this)) return;
        if (at == m_drawnCount) m_drawn[m_drawnCount++] = id;
    } else {
        peer->SetButtonCustomDraw(id, nullptr);
        // The last entry fills the gap, so order is not kept: removing 5 from 5, 7, 9 leaves 9, 7.
        if (at < m_drawnCount) m_drawn[at] = m_drawn[--m_drawnCount];
    }
}

void LCoolButtonContainer::DrawButton(LPaintContext&, int) {}
