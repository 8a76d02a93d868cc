#include "framework/gui/LEmbeddedWindow.h"

#include <algorithm>

#include "framework/gui/LNativeScrollView.h"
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

void LEmbeddedWindow::ArrangeControls(int x, int y, int width, int height) {
    if (!layout.HasRows()) return;
    int W = 0, H = 0;
    LNativeScrollView* scroll = m_scrollView.GetNativeScrollView();
    if (scroll) {
        int fx, fy;
        m_scrollView.GetFrame(&fx, &fy, &W, &H);
    } else {
        GetClientSizePixels(&W, &H);
    }
    layout.Place(this, x, y, width, height);
    int neededWidth = W - width + layout.minWidth;
    // The top inset counts like the left one, as the pages are laid out.
    int neededHeight = H - height + layout.minHeight + (y - x);
    int scroller = scroll ? int(scroll->GetScrollerWidthPoints() * GetBackingScale()) : 0;
    int visibleWidth = neededHeight > H ? W - scroller : W;
    int visibleHeight = H;
    if (neededWidth > W) {
        visibleHeight = H - scroller;
        layout.Place(this, x, y, visibleWidth, visibleHeight);
    } else if (neededHeight > H) {
        layout.Place(this, x, y, visibleWidth, H);
    }
    int contentWidth = std::max(neededWidth, visibleWidth);
    int contentHeight = std::max(neededHeight, visibleHeight);
    int currentWidth = 0, currentHeight = 0;
    if (scroll) m_scrollView.GetContentSize(&currentWidth, &currentHeight);
    else GetClientSizePixels(&currentWidth, &currentHeight);
    if (contentWidth == currentWidth && contentHeight == currentHeight) return;
    if (scroll) m_scrollView.SetContentSize(contentWidth, contentHeight);
    else GetWindowManager()->SetWindowRectPixels(0, 0, contentWidth, contentHeight);
}

void LEmbeddedWindow::OnHelp() {
    if (m_parentWindow && m_parentWindow->IsAlive()) m_parentWindow->PostCommand(kCommandHelp);
}
