/*
 * Lists the target names of a GTK drag as flavours, and answers a widget's drag-data-get with
 * bytes copied when the provider was built.
 */
#include "framework/cocoa/LCocoaDragPasteboard.h"

#include <gtk/gtk.h>

#include <cstring>

int LCocoaDragPasteboard::GetItemCount() { return m_drag && gdk_drag_context_list_targets(m_drag) ? 1 : 0; }

bool LCocoaDragPasteboard::GetItemFlavours(int item, LStringList& names) {
    // Items are numbered from 1: with a drag present, item 1 gives the names and 0 or 2 gives
    // false.
    if (!m_drag || item != 1) return false;
    for (GList* l = gdk_drag_context_list_targets(m_drag); l; l = l->next) {
        gchar* name = gdk_atom_name(GDK_POINTER_TO_ATOM(l->data));
        if (name) names.Add(name);
        g_free(name);
    }
    return true;
}

LDragSourceDataProvider::LDragSourceDataProvider(const void* bytes, size_t size)
    : m_data(static_cast<const unsigned char*>(bytes), static_cast<const unsigned char*>(bytes) + size) {}

LDragSourceDataProvider::~LDragSourceDataProvider() {
    // The handler carries this object as its data, so it must go before the object does. If the
    // widget died first, the weak pointer has set m_widget to null and both steps are skipped.
    if (m_widget && m_handler) g_signal_handler_disconnect(m_widget, m_handler);
    if (m_widget) g_object_remove_weak_pointer(G_OBJECT(m_widget), reinterpret_cast<gpointer*>(&m_widget));
}

void LDragSourceDataProvider::Attach(GtkWidget* widget) {
    // One widget at a time: a second call is ignored while the first widget lives.
    if (m_widget) return;
    m_widget = widget;
    g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&m_widget));
    m_handler = g_signal_connect(widget, "drag-data-get",
                                 G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint,
                                                gpointer self) {
                                     static_cast<LDragSourceDataProvider*>(self)->Provide(data);
                                 }),
                                 this);
}

void LDragSourceDataProvider::Provide(GtkSelectionData* data) const {
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8, m_data.data(), static_cast<int>(m_data.size()));
}
