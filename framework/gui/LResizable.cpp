/*
 * Turns the steps of a live resize into a sizing message, a fit to the screen and a new layout.
 * OfferSizingRect lets the handler alter a rectangle; AfterResizeStep compares the window's size
 * with the remembered one and, on a difference, has FitWindowToScreen do the rest. Each member
 * function here that uses the window first checks that it is alive.
 */
#include "framework/gui/LResizable.h"

#include "framework/gui/LInterWinMessageHandler.h"
#include "framework/gui/LWindowPeer.h"
#include "framework/platform/LRectangle.h"

int LResizableEdgeFromFrames(const LResizableFrame& before, const LResizableFrame& after) {
    bool xMoved = after.x != before.x;
    bool yMoved = after.y != before.y;
    bool rightMoved = after.x + after.width != before.x + before.width;
    bool topMoved = after.y + after.height != before.y + before.height;
    // With y growing upwards, dragging the bottom edge moves the origin: y 100 and height 300
    // becoming y 80 and height 320 gives kEdgeBottom. A top drag leaves y alone.
    if (after.width == before.width) return yMoved ? kEdgeBottom : kEdgeTop;
    if (after.height == before.height) return xMoved ? kEdgeLeft : kEdgeRight;
    if (xMoved && yMoved) return kEdgeBottomLeft;
    if (rightMoved && yMoved) return kEdgeBottomRight;
    if (xMoved) return topMoved ? kEdgeTopLeft : kEdgeNone;
    return rightMoved && topMoved ? kEdgeTopRight : kEdgeNone;
}

bool LResizable::OfferSizingRect(int edge, LRectangle* rect) {
    if (!HasLiveWindow() || m_sizingMessageId < 0) return false;
    // The copy shows what the handler changed; only changes made during the dispatch count.
    LRectangle before = *rect;
    LInterWinDispatchMessage(m_window->GetViewHandle(), m_sizingMessageId, edge, reinterpret_cast<int64_t>(rect));
    return before.left != rect->left || before.top != rect->top || before.right != rect->right ||
           before.bottom != rect->bottom;
}

void LResizable::AfterResizeStep() {
    if (!HasLiveWindow()) return;
    int width, height;
    m_window->GetWindowSizePixels(&width, &height);
    if (width != m_lastWidth || height != m_lastHeight) {
        FitWindowToScreen();
        // This is the size read before fitting, so if fitting shrinks the window, the next step
        // sees a difference and lays out again.
        m_lastWidth = width;
        m_lastHeight = height;
    }
    m_window->Invalidate();
}

bool LResizable::ShouldZoom(bool isZoomed) {
    if (!HasLiveWindow()) return false;
    int command = isZoomed ? m_unzoomCommand : m_zoomCommand;
    // Zero counts as no command too.
    if (command < 1) return true;
    m_window->SendCommandToSelf(command);
    return false;
}

void LResizable::WillMiniaturize() {
    if (HasLiveWindow() && m_miniaturizeCommand > 0) m_window->SendCommandToSelf(m_miniaturizeCommand);
}

bool LResizable::FitWindowToScreen() {
    if (!HasLiveWindow() || !m_window->IsCreated()) return false;
    LWindowPeer* peer = m_window->GetWindowManager();
    int left, top, right, bottom;
    peer->GetScreenWorkArea(&left, &top, &right, &bottom);
    int x, y, width, height;
    peer->GetWindowPosPixels(&x, &y);
    peer->GetWindowSizePixels(&width, &height);
    if (right > left && bottom > top) {
        // The size is cut first, so the shift cannot push the window past the opposite side: in a
        // work area from 0 to 1000, x 900 with width 300 becomes x 700.
        int fitWidth = width < right - left ? width : right - left;
        int fitHeight = height < bottom - top ? height : bottom - top;
        int fitX = x + fitWidth > right ? right - fitWidth : x;
        int fitY = y + fitHeight > bottom ? bottom - fitHeight : y;
        if (fitX < left) fitX = left;
        if (fitY < top) fitY = top;
        if (fitX != x || fitY != y || fitWidth != width || fitHeight != height)
            peer->SetWindowRectPixels(fitX, fitY, fitWidth, fitHeight);
    }
    // Read after the move, since that may have changed the client size.
    int clientWidth, clientHeight;
    m_window->GetClientSizePixels(&clientWidth, &clientHeight);
    m_window->SetResizeNotify(false);
    OnResize(clientWidth, clientHeight);
    m_window->SetResizeNotify(true);
    return true;
}
