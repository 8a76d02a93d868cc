/*
 * Places a window's content view in the host's view tree, directly or inside a scroll view, and
 * answers size, position and visibility from whichever of the two is outermost. Frames are kept in
 * points relative to the host's content, while callers speak pixels, so the backing scale is
 * applied on each crossing. Closing takes the views out of the host and ends the peer itself.
 */
#include "framework/cocoa/LEmbeddedWindowPeer.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/gui/LWindow.h"

// Either flag alone creates the scroll view, which handles both directions; the window first fills
// the host's content area.
LEmbeddedWindowPeer::LEmbeddedWindowPeer(LWindow* window, LMacWindowManager* host, bool hScroll, bool vScroll)
    : LMacWindowManager(window, host) {
    LCocoaWindowContentView* hostContent = host->GetContentView();
    const LCocoaRect& area = hostContent->Frame();
    m_contentView->SetFrame({0, 0, area.width, area.height});
    if (hScroll || vScroll) {
        m_scroll = new LCustomCocoaScrollView(0);
        m_scroll->SetFrame({0, 0, area.width, area.height});
        gtk_widget_show(m_scroll->Widget());
        hostContent->AddSubview(m_scroll);
        m_scroll->SetSubView(m_contentView);
        m_scroll->SetDocumentSizePoints(area.width, area.height);
    } else {
        hostContent->AddSubview(m_contentView);
    }
    gtk_widget_show(m_contentView->Widget());
    m_contentView->SetInWindow(true);
    host->AddEmbeddedWindow(window);
}

LCocoaView* LEmbeddedWindowPeer::OuterView() const {
    return m_scroll ? static_cast<LCocoaView*>(m_scroll) : static_cast<LCocoaView*>(m_contentView);
}

bool LEmbeddedWindowPeer::IsContentViewInWindow() const {
    // The closed flag is tested first, so this is false from the start of CloseWindow, while the
    // views still exist.
    return !m_closed && m_contentView->IsInSuperview() && m_host->IsContentViewInWindow();
}

// The peer deletes itself here, so a caller must not touch it afterwards.
void LEmbeddedWindowPeer::CloseWindow() {
    m_closed = true;
    m_host->RemoveEmbeddedWindow(m_window);
    m_contentView->SetInWindow(false);
    // The host's view tree owns the outer view: take it out, then delete it with the
    // content view inside.
    LCocoaView* outer = OuterView();
    if (LCocoaView* superview = outer->Superview()) superview->RemoveSubview(outer);
    delete outer;
    // Already deleted with the outer view; cleared so that the base destructor finds no dangling
    // pointer.
    m_contentView = nullptr;
    delete this;
}

bool LEmbeddedWindowPeer::IsVisible() const { return m_contentView && !OuterView()->IsHidden() && m_host->IsVisible(); }

void LEmbeddedWindowPeer::Show(bool show) { OuterView()->SetHidden(!show); }

void LEmbeddedWindowPeer::SetEnabled(bool enabled) { m_contentView->SetContentEnabled(enabled); }

bool LEmbeddedWindowPeer::IsWindowEnabled() const {
    return m_contentView->IsContentEnabled() && m_host->GetContentView()->IsContentEnabled() &&
           m_host->IsWindowEnabled();
}

void LEmbeddedWindowPeer::Invalidate() { gtk_widget_queue_draw(OuterView()->Widget()); }

void LEmbeddedWindowPeer::GetClientSizePixels(int* width, int* height) const {
    // With a scroll view this is its frame, not the document's size.
    const LCocoaRect& f = OuterView()->Frame();
    *width = int(f.width * m_backingScale);
    *height = int(f.height * m_backingScale);
}

void LEmbeddedWindowPeer::GetWindowPosPixels(int* x, int* y) const {
    const LCocoaRect& f = OuterView()->Frame();
    *x = int(f.x * m_backingScale);
    *y = int(f.y * m_backingScale);
}

void LEmbeddedWindowPeer::SetWindowRectPixels(int x, int y, int width, int height) {
    double s = m_backingScale;
    // At scale 2, a width of 301 pixels becomes 150.5 points.
    LCocoaRect frame = {x / s, y / s, width / s, height / s};
    OuterView()->SetFrame(frame);
    if (m_scroll) return;
}

// Null when the window was made without scrolling.
LNativeScrollView* LEmbeddedWindowPeer::GetEnclosingScrollView() const { return m_scroll; }
