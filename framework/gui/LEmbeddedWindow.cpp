/*
 * Creates a page as a content view inside a host window, ties it to that host and keeps its layout
 * and document size in step. Both creation paths make the view first, then hand its scroll view to
 * the scroll part, then link the page to the host, because the later steps go through the window
 * manager. Size changes come in through ArrangeScrollableContent or UpdateSize and end in
 * ArrangeControls, which places the layout and may enlarge the document. Those two entry points do
 * nothing while the parent pointer is null, as it is before linking and after Destroy.
 */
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
    LinkEmbeddedWindow(this, parent);
    CompleteCreation(kPlacementNone, true);
    return IsAlive();
}

bool LEmbeddedWindow::CreateFromDescription(LWindow* host, const LDialogGenData* description, int widthPx,
                                            int heightPx) {
    if (!CreateEmbeddedContentView(host, m_hScroll, m_vScroll)) return false;
    if (m_hScroll || m_vScroll) {
        if (LNativeScrollView* scroll = GetWindowManager()->GetEnclosingScrollView())
            m_scrollView.AttachExisting(this, scroll);
    }
    LinkEmbeddedWindow(this, host);
    PostCommand(kCommandWindowReady);
    float s = GetBackingScale();
    int width = widthPx, height = heightPx;
    if (description) {
        // The callback runs before the layout is looked at, since the rows it adds decide whether
        // there is a minimum to measure.
        if (description->callback) description->callback(this, 0, 0, 0);
        int minWidth = 0, minHeight = 0;
        if (layout.HasRows()) {
            layout.MeasureDefault();
            minWidth = layout.minWidth;
            minHeight = layout.minHeight;
        }
        // The description is in points, the layout's minimum in pixels. At scale 2 a width of 200
        // gives 400, but a minimum of 450 wins; the button row is added to the minimum height
        // alone.
        width = std::max(int(description->width * s), minWidth);
        height = std::max(int(description->height * s), minHeight + GetButtonRowHeight());
    }
    m_builtWidth = width;
    m_builtHeight = height;
    if (m_scrollView.IsAttached()) m_scrollView.SetContentSize(width, height);
    // While the created flag is off this places the view but not the controls, so OnInit finds the
    // view at its size; the call after SetCreated lays out the controls.
    ArrangeScrollableContent(0, 0, width, height);
    OnInit();
    SetCreated(true);
    ArrangeScrollableContent(0, 0, width, height);
    UpdateControls();
    return IsAlive();
}

void LEmbeddedWindow::ArrangeScrollableContent(int x, int y, int width, int height) {
    if (!m_parentWindow || !GetWindowManager()) return;
    LNativeScrollView* scroll = m_scrollView.GetNativeScrollView();
    int scroller = scroll ? int(scroll->GetScrollerWidthPoints() * GetBackingScale()) : 0;
    bool vertical = false, horizontal = false;
    if (scroll) {
        // The scroll view is the page's outer view in the host: it is what moves.
        GetWindowManager()->SetWindowRectPixels(x, y, width, height);
        m_scrollView.SetFrame(x, y, width, height);
        // Noted before the layout runs, so that a change it causes can be seen afterwards.
        vertical = m_scrollView.IsVerticalScrollNeeded();
        horizontal = m_scrollView.IsHorizontalScrollNeeded();
    } else {
        GetWindowManager()->SetWindowRectPixels(x, y, width, height);
    }
    if (!IsCreated()) return;
    int w = width - (vertical ? scroller : 0);
    int h = height - (horizontal ? scroller : 0);
    ArrangeControls(0, 0, w, h);
    if (!scroll) return;
    // The layout may have made a scroller appear or go: lay out once more beside it.
    bool nowVertical = m_scrollView.IsVerticalScrollNeeded();
    bool nowHorizontal = m_scrollView.IsHorizontalScrollNeeded();
    if (nowVertical == vertical && nowHorizontal == horizontal) return;
    // There is no third pass, so a layout that flips a scroller on and off cannot loop. With width
    // 400 and a scroller of 30, a newly needed vertical scroller leaves the controls 370.
    ArrangeControls(0, 0, width - (nowVertical ? scroller : 0), height - (nowHorizontal ? scroller : 0));
}

void LEmbeddedWindow::Destroy() {
    if (!GetWindowManager()) return;
    LWindow::Destroy();
    m_scrollView.Detach();
    m_parentWindow = nullptr;
}

void LEmbeddedWindow::UpdateSize() {
    if (!m_parentWindow || !IsCreated() || !GetWindowManager()) return;
    int width = 0, height = 0;
    if (m_scrollView.IsAttached()) {
        width = m_scrollView.GetVisibleWidth();
        height = m_scrollView.GetVisibleHeight();
    } else {
        GetClientSizePixels(&width, &height);
    }
    if (width > 0 || height > 0) ArrangeControls(0, 0, width, height);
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
    // What the caller kept back from the frame is added to the layout's minimum: frame 400,
    // controls 370 and minimum 380 need 410, so the page overflows.
    int neededWidth = W - width + layout.minWidth;
    // The top inset counts like the left one, as the pages are laid out.
    int neededHeight = H - height + layout.minHeight + (y - x);
    int scroller = scroll ? int(scroll->GetScrollerWidthPoints() * GetBackingScale()) : 0;
    // Overflow in one direction costs the other a scroller. In a 400 by 300 frame with a scroller
    // of 30, a need of 500 by 350 leaves 370 by 270 visible, and a need of 300 by 350 leaves 370
    // by 300. Without a scroll view the scroller counts as 0.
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
    // An unchanged size stops here, so repeated layouts do not resize the view again.
    if (contentWidth == currentWidth && contentHeight == currentHeight) return;
    if (scroll) {
        m_scrollView.SetContentSize(contentWidth, contentHeight);
    } else {
        // The page keeps its place in the host.
        int px = 0, py = 0;
        GetWindowPosPixels(&px, &py);
        GetWindowManager()->SetWindowRectPixels(px, py, contentWidth, contentHeight);
    }
}

void LEmbeddedWindow::SetEnabled(bool enabled) {
    // Without a window the request is dropped, not kept for a later creation.
    if (GetWindowManager()) GetWindowManager()->SetEnabled(enabled);
}

bool LEmbeddedWindow::IsPageEnabled() const { return GetWindowManager() && GetWindowManager()->IsWindowEnabled(); }

void LEmbeddedWindow::OnHelp() {
    if (m_parentWindow && m_parentWindow->IsAlive()) m_parentWindow->PostCommand(kCommandHelp);
}

void LWindow::LinkEmbeddedWindow(LEmbeddedWindow* page, LWindow* parent) {
    // Needs the content view to exist, since the page's window manager holds the routing. A null
    // parent clears both the pointer and the routing.
    if (!page || !page->GetWindowManager()) return;
    page->SetParentWindowOfPage(parent);
    // A page's commands for its owner go to the window it is embedded in.
    page->GetWindowManager()->SetCommandRoutingPeer(parent ? parent->GetWindowManager() : nullptr);
}
