/*
 * Switches a window's direct child views off and on as a group, keeping a list of those that must
 * stay disabled afterwards.
 */
#include "framework/cocoa/LCocoaWindowContentView.h"

#include <gtk/gtk.h>

#include <algorithm>

LCocoaWindowContentView::LCocoaWindowContentView(LWindow* window)
    : LCocoaViewBase(LCocoaViewKind::WindowContent, LCocoaViewContainerNew(), window) {
    SetIsWindowView(true);
}

void LCocoaWindowContentView::SetContentEnabled(bool enabled) {
    // A second disabling would otherwise find every child disabled and list them all, so that
    // enabling brought none back.
    if (enabled == m_contentEnabled) return;
    m_contentEnabled = enabled;
    if (!enabled) {
        m_disabledChildren.clear();
        for (LCocoaView* child : Subviews()) {
            if (child->IsEnabled()) child->SetEnabled(false);
            else m_disabledChildren.push_back(child);
        }
    } else {
        for (LCocoaView* child : Subviews())
            if (std::find(m_disabledChildren.begin(), m_disabledChildren.end(), child) == m_disabledChildren.end())
                child->SetEnabled(true);
        m_disabledChildren.clear();
    }
    gtk_widget_queue_draw(Widget());
}

// Only records the child; it does not disable it. Nothing happens while the content is enabled,
// since the list is rebuilt at the next disabling.
void LCocoaWindowContentView::KeepChildDisabled(LCocoaView* child) {
    if (m_contentEnabled || !child || child->Superview() != this) return;
    if (std::find(m_disabledChildren.begin(), m_disabledChildren.end(), child) == m_disabledChildren.end())
        m_disabledChildren.push_back(child);
}
