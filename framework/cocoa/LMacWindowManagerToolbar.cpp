#include <gtk/gtk.h>

#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/cocoa/LMacWindowManager.h"

#include <algorithm>

void LMacWindowManager::SetToolbar(GtkWidget* toolbar) {
    if (toolbar == m_toolbar || !m_impl) return;
    EnsureFrameBox();
    if (m_toolbar) gtk_container_remove(GTK_CONTAINER(m_frameBox), m_toolbar);
    m_toolbar = toolbar;
    if (toolbar) {
        gtk_box_pack_start(GTK_BOX(m_frameBox), toolbar, FALSE, FALSE, 0);
        gtk_box_reorder_child(GTK_BOX(m_frameBox), toolbar, m_menuBar ? 1 : 0);
    }
    KeepContentSize();
}

void LMacWindowManager::ShowToolbarBand(bool show) {
    if (!m_toolbar || gtk_widget_get_visible(m_toolbar) == show) return;
    // The window keeps its size: the band takes its height from the content, or gives
    // it back, and the window's own layout runs again for the content's new height (its
    // status bar stays at the bottom edge).
    int w = 0, h = 0;
    gtk_window_get_size(GetGtkWindow(), &w, &h);
    gtk_widget_set_visible(m_toolbar, show);
    m_contentView->SetFrame({0, 0, double(w), double(std::max(1, h - MenuBarHeight()))});
    if (m_resizable) m_resizable->FitWindowToScreen();
}

int LMacWindowManager::ToolbarHeight() const {
    if (!m_toolbar || !gtk_widget_get_visible(m_toolbar)) return 0;
    int natural = 0;
    gtk_widget_get_preferred_height(m_toolbar, nullptr, &natural);
    return natural;
}

int LMacWindowManager::GetContentTopInset() const { return ToolbarHeight() * m_backingScale; }
