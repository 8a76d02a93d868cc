#include "framework/cocoa/LCocoaListControlClickHandler.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaPopupMenu.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LWindow.h"

namespace {
LCocoaView* FindList(LWindow* window, int id) {
    auto* manager = window ? static_cast<LMacWindowManager*>(window->GetWindowManager()) : nullptr;
    LCocoaView* view = manager ? LCocoaFindControlView(manager->GetContentView(), id) : nullptr;
    return view && view->Kind() == LCocoaViewKind::ScrollView ? view : nullptr;
}

// A press on a column header (a column's button or the header past the last column) is
// the header's: it sorts or resizes, and is no click on the rows. Nor is one on the
// list's scroll bars. Any other press is the content's (the rows, or a drawn list that
// is no tree at all).
bool OutsideRows(const GdkEvent* event) {
    GtkWidget* target = event ? gtk_get_event_widget(const_cast<GdkEvent*>(event)) : nullptr;
    if (!target) return false;
    if (gtk_widget_get_ancestor(target, GTK_TYPE_SCROLLBAR)) return true;
    GtkWidget* tree = gtk_widget_get_ancestor(target, GTK_TYPE_TREE_VIEW);
    if (!tree) return false;
    if (target == tree) return event->any.window != gtk_tree_view_get_bin_window(GTK_TREE_VIEW(tree));
    bool header = false;
    GList* columns = gtk_tree_view_get_columns(GTK_TREE_VIEW(tree));
    for (GList* c = columns; c && !header; c = c->next) {
        GtkWidget* button = gtk_tree_view_column_get_button(GTK_TREE_VIEW_COLUMN(c->data));
        header = button && (target == button || gtk_widget_is_ancestor(target, button));
    }
    g_list_free(columns);
    return header;
}
}  // namespace

LCocoaListControlClickHandler::LCocoaListControlClickHandler(int controlId, LWindow* window)
    : m_controlId(controlId), m_window(window) {
    LCocoaView* list = FindList(window, controlId);
    if (!list) return;
    // In the capture phase the handler sees each press before the list, and claims
    // nothing, so the list handles it as ever.
    m_gesture = gtk_gesture_multi_press_new(list->Widget());
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(m_gesture), 0);
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(m_gesture), GTK_PHASE_CAPTURE);
    g_signal_connect(m_gesture, "pressed", G_CALLBACK(OnPressed), this);
}

void LCocoaListControlClickHandler::Invalidate() {
    if (!m_gesture) return;
    g_signal_handlers_disconnect_by_data(m_gesture, this);
    g_object_unref(m_gesture);
    m_gesture = nullptr;
    m_window = nullptr;
}

void LCocoaListControlClickHandler::OnPressed(GtkGesture* gesture, int presses, double, double, void* self) {
    auto* handler = static_cast<LCocoaListControlClickHandler*>(self);
    LWindow* window = handler->m_window;
    LCocoaView* list = FindList(window, handler->m_controlId);
    if (!list || !window->IsAlive() || !window->IsVisible() || !list->IsEnabled() || !list->IsShown()) return;
    GdkEventSequence* sequence = gtk_gesture_single_get_current_sequence(GTK_GESTURE_SINGLE(gesture));
    if (OutsideRows(gtk_gesture_get_last_event(gesture, sequence))) return;
    unsigned button = gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(gesture));
    int command = 0;
    if (button == 3) {
        command = handler->m_rightClickCommand;
        // The menu comes from the posted command, after this press is handled.
        if (const GdkEvent* press = gtk_gesture_get_last_event(gesture, sequence))
            LCocoaPopupMenuNotePressTime(gdk_event_get_time(press));
    }
    else if (button == 1 && presses == 1) command = handler->m_clickCommand;
    else if (button == 1 && presses == 2) command = handler->m_doubleClickCommand;
    if (command > 0) window->PostCommand(command);
}
