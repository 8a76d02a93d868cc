/*
 * Puts one press gesture on a window's GtkWindow and passes a press on an insensitive widget on to
 * the mouse handler of the content view. The LWindow travels as raw signal data, so it must live
 * as long as the gesture; its manager, views and handler are looked up anew at each press.
 */
#include "framework/cocoa/LDisabledControlPress.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LEventView.h"
#include "framework/gui/LMouseHandler.h"
#include "framework/gui/LWindow.h"

namespace {

constexpr const char* kGestureKey = "orvanta-disabled-press";

void OnPressed(GtkGestureMultiPress* gesture, int, double x, double y, gpointer data) {
    GdkEventSequence* sequence = gtk_gesture_single_get_current_sequence(GTK_GESTURE_SINGLE(gesture));
    const GdkEvent* event = gtk_gesture_get_last_event(GTK_GESTURE(gesture), sequence);
    GtkWidget* target = event ? gtk_get_event_widget(const_cast<GdkEvent*>(event)) : nullptr;
    // Sensitivity counts the ancestors too, so a control inside a disabled container qualifies; a
    // sensitive target is left to GTK's own delivery.
    if (!target || gtk_widget_is_sensitive(target)) return;
    LWindow* window = static_cast<LWindow*>(data);
    auto* manager = static_cast<LMacWindowManager*>(window->GetWindowManager());
    LCocoaWindowContentView* content = manager ? manager->GetContentView() : nullptr;
    LEventView* view = window->GetContentEventView();
    if (!content || !view || !view->GetMouseHandler()) return;
    GtkWidget* top = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(gesture));
    int cx = 0, cy = 0;
    if (!gtk_widget_translate_coordinates(top, content->Widget(), int(x), int(y), &cx, &cy)) return;
    double scale = window->GetBackingScale();
    // The point is cut to whole points before scaling: at scale 2, x = 10.5 becomes 10 and arrives
    // as 20.
    view->GetMouseHandler()->OnLButtonDown(int(cx * scale), int(cy * scale));
}

}  // namespace

void LForwardPressesOnDisabledControls(LWindow* window) {
    auto* manager = window ? static_cast<LMacWindowManager*>(window->GetWindowManager()) : nullptr;
    GtkWindow* gtkWindow = manager ? manager->GetGtkWindow() : nullptr;
    // The stored gesture marks the window as done; a second one would deliver each press twice.
    if (!gtkWindow || g_object_get_data(G_OBJECT(gtkWindow), kGestureKey)) return;
    GtkGesture* gesture = gtk_gesture_multi_press_new(GTK_WIDGET(gtkWindow));
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(gesture), 1);
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(gesture), GTK_PHASE_CAPTURE);
    g_signal_connect(gesture, "pressed", G_CALLBACK(OnPressed), window);
    // The window keeps the gesture, and lets it go with itself.
    g_object_set_data_full(G_OBJECT(gtkWindow), kGestureKey, gesture, g_object_unref);
}
