/*
 * Puts one icon into the system tray and passes its activation and popup signals on to a single
 * callback. Show starts by removing the former icon, so an item has at most one, and the
 * destructor removes the last; m_icon is null while there is none.
 */
#include "framework/cocoa/LCocoaStatusItem.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LCocoaPopupMenu.h"

// The toolkit's status icon is the one implementation of the tray's embedding protocol
// at hand; it is deprecated in favour of desktop-specific services this program does
// not reach.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

LCocoaStatusItem::~LCocoaStatusItem() { Remove(); }

bool LCocoaStatusItem::Show(int imageId, const char* tip, void (*clicked)(void* context), void* context) {
    Remove();
    if (!gdk_display_get_default()) return false;
    GdkPixbuf* picture = LCocoaLoadResourcePixbuf(imageId);
    if (!picture) return false;
    m_clicked = clicked;
    m_context = context;
    GtkStatusIcon* icon = gtk_status_icon_new_from_pixbuf(picture);
    // The icon keeps its own reference to the picture, so the one held here can go.
    g_object_unref(picture);
    gtk_status_icon_set_tooltip_text(icon, tip);
    gtk_status_icon_set_title(icon, tip);
    g_signal_connect(icon, "activate", G_CALLBACK(OnActivate), this);
    g_signal_connect(icon, "popup-menu", G_CALLBACK(OnPopupMenu), this);
    m_icon = icon;
    return true;
}

void LCocoaStatusItem::Remove() {
    if (!m_icon) return;
    // The handlers carry this object as their data, so they go first: an icon still referenced
    // elsewhere then can't call into a deleted item.
    g_signal_handlers_disconnect_by_data(m_icon, this);
    gtk_status_icon_set_visible(m_icon, FALSE);
    g_object_unref(m_icon);
    m_icon = nullptr;
}

bool LCocoaStatusItem::IsInStatusArea() const {
    return m_icon && gtk_status_icon_is_embedded(m_icon);
}

void LCocoaStatusItem::OnActivate(_GtkStatusIcon*, void* self) {
    auto* item = static_cast<LCocoaStatusItem*>(self);
    if (item->m_clicked) item->m_clicked(item->m_context);
}

void LCocoaStatusItem::OnPopupMenu(_GtkStatusIcon* icon, unsigned, unsigned, void* self) { OnActivate(icon, self); }

G_GNUC_END_IGNORE_DEPRECATIONS
