#include "framework/gui/LEmbeddedWindow.h"

#include "framework/gui/LWindowPeer.h"

bool LEmbeddedWindow::Attach(LWindow* parent) {
    if (!CreateEmbeddedContentView(parent, m_hScroll, m_vScroll)) return false;
    if (m_hScroll || m_vScroll) {
        LNativeScrollView* scroll = GetWindowManager()->GetEnclosingScrollView();
        if (scroll) m_scrollView.AttachExisting(this, scroll);
    }
    m_parentWindow = parent;
    CompleteCreation(kPlacementNone, true);
    return IsAlive();
}

void LEmbeddedWindow::OnHelp() {
    if (m_parentWindow && m_parentWindow->IsAlive()) m_parentWindow->PostCommand(kCommandHelp);
}
