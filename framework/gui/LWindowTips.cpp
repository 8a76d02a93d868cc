// The window's bubble tip: one per window, shown at a control or a point.
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

namespace {
// A tip needs a peer whose content view is in a window, and a window that is not being torn down.
bool CanShowTips(const LWindow* window) {
    LWindowPeer* peer = window->GetWindowManager();
    return peer && peer->IsContentViewInWindow() && !window->IsDestroying();
}
}  // namespace

void LWindow::ShowBubbleTip(int id, const char* utf8Text, int, const char*) {
    if (!CanShowTips(this)) return;
    // The old tip goes before the id is tested, so an unknown id leaves no tip showing.
    m_peer->HideBubbleTip();
    if (!HasControl(id)) return;
    m_peer->ShowBubbleTipAtControl(id, utf8Text ? utf8Text : "");
}

// Places the tip at a pixel position, so no control needs to exist.
void LWindow::ShowOwnBubbleTip(const char* utf8Text, int x, int y) {
    if (!CanShowTips(this)) return;
    m_peer->HideBubbleTip();
    m_peer->ShowBubbleTipAtPixel(utf8Text ? utf8Text : "", x, y);
}

bool LWindow::IsBubbleTipShown() const { return m_peer && m_peer->IsBubbleTipShown(); }

// Answers 0 when there is no peer.
int LWindow::GetBubbleTipControl() const { return m_peer ? m_peer->GetBubbleTipControl() : 0; }
