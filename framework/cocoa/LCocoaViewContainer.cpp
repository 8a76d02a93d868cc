// The container widget of views: every child gets exactly the frame of its view.
#include <gtk/gtk.h>

#include "framework/cocoa/LCocoaView.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"

namespace {

// The GtkContainer part must stay the first member, because GObject uses the same pointer for both
// types.
struct LCocoaViewContainer {
    GtkContainer parent;
    GList* children;
};
struct LCocoaViewContainerClass {
    GtkContainerClass parent_class;
};

// Generates lcocoa_view_container_get_type and expects the class_init and init functions below
// under exactly this prefix.
G_DEFINE_TYPE(LCocoaViewContainer, lcocoa_view_container, GTK_TYPE_CONTAINER)

LCocoaViewContainer* Self(void* p) { return reinterpret_cast<LCocoaViewContainer*>(p); }

// gtk_widget_set_parent takes the reference that keeps the child alive; the list holds a bare
// pointer. Appending puts the child behind its siblings in ForAll and SizeAllocate.
void Add(GtkContainer* container, GtkWidget* child) {
    Self(container)->children = g_list_append(Self(container)->children, child);
    gtk_widget_set_parent(child, GTK_WIDGET(container));
}

void Remove(GtkContainer* container, GtkWidget* child) {
    GList* link = g_list_find(Self(container)->children, child);
    if (!link) return;
    // Read before gtk_widget_unparent, which may drop the last reference and free the child. From
    // there on only the link is used, not the widget.
    bool wasVisible = gtk_widget_get_visible(child);
    gtk_widget_unparent(child);
    Self(container)->children = g_list_delete_link(Self(container)->children, link);
    if (wasVisible) gtk_widget_queue_resize(GTK_WIDGET(container));
}

void ForAll(GtkContainer* container, gboolean, GtkCallback callback, gpointer data) {
    // The successor is read before the callback runs, because a callback such as
    // gtk_widget_destroy takes the current child out and frees its link.
    GList* next;
    for (GList* l = Self(container)->children; l; l = next) {
        next = l->next;
        callback(GTK_WIDGET(l->data), data);
    }
}

// The content view asks for its own frame so that the window takes that size; other
// containers ask for nothing (their frame comes from their superview).
void PreferredSize(GtkWidget* widget, bool horizontal, gint* minimum, gint* natural) {
    *minimum = 1;
    *natural = 1;
    // With a minimum of 1 the window can still be made smaller than the content's frame: a frame
    // 640 wide asks for 1 at least and 640 by preference.
    LCocoaView* view = LCocoaView::FromWidget(widget);
    if (view && view->Kind() == LCocoaViewKind::WindowContent)
        *natural = int(horizontal ? view->Frame().width : view->Frame().height);
}
void PreferredWidth(GtkWidget* w, gint* min, gint* nat) { PreferredSize(w, true, min, nat); }
void PreferredHeight(GtkWidget* w, gint* min, gint* nat) { PreferredSize(w, false, min, nat); }

void SizeAllocate(GtkWidget* widget, GtkAllocation* allocation) {
    gtk_widget_set_allocation(widget, allocation);
    for (GList* l = Self(widget)->children; l; l = l->next) {
        GtkWidget* child = GTK_WIDGET(l->data);
        if (!gtk_widget_get_visible(child)) continue;
        LCocoaView* view = LCocoaView::FromWidget(child);
        // GTK wants every child measured before it is allocated.
        gtk_widget_get_preferred_size(child, nullptr, nullptr);
        // The container has no GDK window, so children are placed in the coordinates of the window
        // around it and need its own offset. With the container at (10, 20), a view frame of (5,
        // 5, 0, 30) becomes (15, 25, 1, 30). A child that belongs to no view keeps this 1 by 1
        // box.
        GtkAllocation a = {allocation->x, allocation->y, 1, 1};
        if (view && view->Kind() == LCocoaViewKind::RadioButtonGroup) {
            // A radio group spans its whole superview and follows its size.
            a = *allocation;
        } else if (view) {
            a.x += int(view->Frame().x);
            a.y += int(view->Frame().y);
            a.width = int(view->Frame().width) > 0 ? int(view->Frame().width) : 1;
            a.height = int(view->Frame().height) > 0 ? int(view->Frame().height) : 1;
            if (GTK_IS_SCROLLED_WINDOW(child)) LCocoaFitScrollersTo(child, a.width, a.height);
        }
        gtk_widget_size_allocate(child, &a);
    }
}

void lcocoa_view_container_class_init(LCocoaViewContainerClass* klass) {
    GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
    widget->get_preferred_width = PreferredWidth;
    widget->get_preferred_height = PreferredHeight;
    widget->size_allocate = SizeAllocate;
    GtkContainerClass* container = GTK_CONTAINER_CLASS(klass);
    container->add = Add;
    container->remove = Remove;
    container->forall = ForAll;
}

void lcocoa_view_container_init(LCocoaViewContainer* self) {
    gtk_widget_set_has_window(GTK_WIDGET(self), FALSE);
    self->children = nullptr;
}

}  // namespace

GtkWidget* LCocoaViewContainerNew() { return GTK_WIDGET(g_object_new(lcocoa_view_container_get_type(), nullptr)); }

// Puts the child ahead of its siblings, so ForAll and SizeAllocate reach it first.
void LCocoaViewContainerAddFirst(GtkWidget* container, GtkWidget* child) {
    LCocoaViewContainer* self = Self(container);
    self->children = g_list_prepend(self->children, child);
    gtk_widget_set_parent(child, container);
}
