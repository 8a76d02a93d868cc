/*
 * Listens for a GTK menu's show signal and sends the chosen command to the window, which is looked
 * up by handle each time.
 */
#include "framework/cocoa/LMainMenuDelegate.h"

#include <gtk/gtk.h>

LMainMenuDelegate::~LMainMenuDelegate() { Detach(); }

void LMainMenuDelegate::Attach(GtkWidget* menu) {
    Detach();
    if (!menu) return;
    m_menu = GTK_WIDGET(g_object_ref(menu));
    g_signal_connect(menu, "show", G_CALLBACK(OnShow), this);
}

void LMainMenuDelegate::Detach() {
    if (!m_menu) return;
    // Disconnecting comes before the reference is dropped; otherwise a menu that outlives this
    // object would call it after its destruction.
    g_signal_handlers_disconnect_by_data(m_menu, this);
    g_object_unref(m_menu);
    m_menu = nullptr;
}

void LMainMenuDelegate::OnShow(GtkWidget*, void* self) { static_cast<LMainMenuDelegate*>(self)->MenuWillOpen(); }

void LMainMenuDelegate::MenuWillOpen() {
    LWindow* window = GetWindow();
    if (window && m_menuOpeningCommand > 0) window->SendCommandToSelf(m_menuOpeningCommand);
}
