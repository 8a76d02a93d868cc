/*
 * Turns a window that has no peer yet into a content view inside a living parent, taking its
 * character size from that parent.
 */
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowBackend.h"
#include "framework/gui/LWindowPeer.h"
#include "framework/gui/LWindowRegistry.h"

bool LWindow::CreateEmbeddedContentView(LWindow* parent, bool hScroll, bool vScroll) {
    LWindowBackend* backend = LWindowBackend::Get();
    if (!backend || m_peer || !parent || !parent->IsAlive()) return false;
    LWindowPeer* peer = backend->CreateEmbeddedPeer(this, parent->m_peer, hScroll, vScroll);
    if (!peer) return false;
    m_peer = peer;
    m_isTopLevel = false;
    // Stored with release order after the peer is set, so a thread that loads the handle with
    // acquire order also sees m_peer.
    m_viewHandle.store(LWindowRegistry::Add(this), std::memory_order_release);
    SetCharacterCell(parent->GetCharWidthPx(), parent->GetCharHeightPx(), parent->GetCharWidthPt(),
                     parent->GetCharHeightPt());
    return true;
}
