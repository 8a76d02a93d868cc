/*
 * Turns mouse events into posted commands by walking the link list in order. A press stops at the
 * first area holding the point, while a move visits the whole list and remembers the id last
 * entered. LControlAnchors fills that list from control rectangles.
 */
#include "framework/gui/LLinkMouseHandler.h"

#include "framework/gui/LEventView.h"
#include "framework/gui/LWindow.h"

void LLinkMouseHandler::OnLButtonDown(int x, int y) {
    LWindow* window = CommandWindow();
    for (const LinkArea& area : m_links)
        if (area.Contains(x, y)) {
            // An area without a click command still ends the search, so one beneath it gets
            // nothing.
            if (window && area.clickCommand) window->PostCommand(area.clickCommand);
            return;
        }
}

void LLinkMouseHandler::OnMouseMove(int x, int y) {
    LWindow* window = CommandWindow();
    bool wasOver = m_overLink;
    m_overLink = false;
    for (const LinkArea& area : m_links) {
        if (!area.Contains(x, y)) {
            if (area.id == m_linkUnderPointer && window) window->HideToolTip();
            continue;
        }
        if (GetView()) GetView()->ShowLinkCursor(true);
        m_overLink = true;
        if (area.id != m_linkUnderPointer) {
            if (area.hoverCommand && window) window->PostCommand(area.hoverCommand);
            m_linkUnderPointer = area.id;
        }
    }
    if (wasOver && !m_overLink) {
        if (GetView()) GetView()->ShowLinkCursor(false);
        // Forgetting the id lets a return to the same area post its hover command again.
        m_linkUnderPointer = 0;
    }
}

LControlAnchors::LControlAnchors(LWindow* window) {
    if (window) Attach(window);
    SetCommandWindow(window);
}

bool LControlAnchors::AddControl(int id, int clickCommand, int hoverCommand) {
    LWindow* window = GetWindow();
    int x, y, w, h;
    if (!window || !window->GetControlRect(id, &x, &y, &w, &h)) return false;
    // The rectangle is a copy, so a control moved later keeps its old link area.
    AddLinkFirst({uint32_t(id), x, y, w, h, clickCommand, hoverCommand});
    return true;
}
