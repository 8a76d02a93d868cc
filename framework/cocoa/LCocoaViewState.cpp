/*
 * Reads and changes the state of one view through its GTK widget. Visibility and enabling go
 * through the view itself, while fonts and colours need the control behind it and are skipped when
 * it has none. Each colour is a CSS provider on the control's focus widget, replacing the one set
 * before. The window and focus helpers work from the toplevel window instead.
 */
#include "framework/cocoa/LCocoaViewState.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/platform/LRGBColor.h"

namespace {
LMacWindowManager* ManagerOf(LCocoaView* view) {
    if (!view) return nullptr;
    // The answer is the topmost ancestor even when the widget sits in no window, so it has to be
    // tested before the cast.
    GtkWidget* top = gtk_widget_get_toplevel(view->Widget());
    return GTK_IS_WINDOW(top) ? LMacWindowManager::FromGtkWindow(GTK_WINDOW(top)) : nullptr;
}
}  // namespace

void LCocoaViewShow(LCocoaView* view, bool show) {
    if (!view) return;
    view->SetHidden(!show);
    // Hiding does not reach the group: its other buttons stay as they were.
    if (show && view->Superview() && view->Superview()->Kind() == LCocoaViewKind::RadioButtonGroup)
        view->Superview()->SetHidden(false);
    if (show) LCocoaViewInvalidateTree(view);
}

bool LCocoaViewIsShown(LCocoaView* view) { return view && view->IsShown(); }

bool LCocoaViewIsEnabled(LCocoaView* view) { return view && view->IsEnabled(); }

void LCocoaViewSetEnabled(LCocoaView* view, bool enabled) {
    if (!view) return;
    view->SetEnabled(enabled);
    gtk_widget_queue_draw(view->Widget());
}

void LCocoaViewSetFont(LCocoaView* view, const LGuiFont& font) {
    LCocoaControlImpl* control = LCocoaControlImpl::FromView(view);
    if (!control) return;
    control->SetFont(font, gtk_widget_get_scale_factor(view->Widget()));
}

void LCocoaViewSetTextColor(LCocoaView* view, const LRGBColor& color) {
    LCocoaControlImpl* control = LCocoaControlImpl::FromView(view);
    if (!control) return;
    GtkWidget* widget = control->FocusWidget();
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    constexpr char kKey[] = "orvanta-text-color";
    // The widget remembers its current provider under this key, so a new colour replaces the old
    // rule instead of piling up on it. The background has a key of its own, so both colours can be
    // set together.
    if (auto* old = static_cast<GtkStyleProvider*>(g_object_get_data(G_OBJECT(widget), kKey)))
        gtk_style_context_remove_provider(context, old);
    char css[96];
    // CSS channels run from 0 to 255, so a 16-bit 0x8000 is written as 128.
    snprintf(css, sizeof css, "* { color: rgb(%d, %d, %d); }", color.red >> 8, color.green >> 8, color.blue >> 8);
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    // One step above application priority, so the rule wins over style sheets added at that
    // priority.
    gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    // The widget takes over the creation reference and drops it when the next colour is stored or
    // the widget goes. The style context holds a reference of its own, hence the explicit removal
    // above.
    g_object_set_data_full(G_OBJECT(widget), kKey, provider, g_object_unref);
}

void LCocoaViewSetBackgroundColor(LCocoaView* view, const LRGBColor& color) {
    LCocoaControlImpl* control = LCocoaControlImpl::FromView(view);
    if (!control) return;
    GtkWidget* widget = control->FocusWidget();
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    constexpr char kKey[] = "orvanta-background-color";
    if (auto* old = static_cast<GtkStyleProvider*>(g_object_get_data(G_OBJECT(widget), kKey)))
        gtk_style_context_remove_provider(context, old);
    char css[112];
    snprintf(css, sizeof css, "* { background-color: rgb(%d, %d, %d); }", color.red >> 8, color.green >> 8,
             color.blue >> 8);
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    g_object_set_data_full(G_OBJECT(widget), kKey, provider, g_object_unref);
    gtk_widget_queue_draw(widget);
}

void LCocoaBringWindowToFront(LCocoaView* view) {
    LMacWindowManager* manager = ManagerOf(view);
    if (!manager) return;
    LCocoaWindowImpl* impl = manager->GetWindowImpl();
    if (impl->IsPanel()) {
        LCocoaPanelImpl* panel = static_cast<LCocoaPanelImpl*>(impl);
        // A panel that is not top-most keeps its level. Clearing the flag makes a second call
        // leave the level alone too.
        if (panel->IsTopMost()) {
            panel->SetLevel(kWindowLevelNormal);
            panel->SetIsTopMost(false);
        }
    } else {
        impl->SetLevel(kWindowLevelNormal);
    }
    gtk_window_present(manager->GetGtkWindow());
}

bool LCocoaFocusedViewIsEditableText(LCocoaView* view) {
    if (!view) return false;
    GtkWidget* top = gtk_widget_get_toplevel(view->Widget());
    GtkWidget* focus = GTK_IS_WINDOW(top) ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
    // The focus may lie in an inner widget, so descendants count as the view. The window need not
    // be active for this, unlike in LCocoaGetFocusedView.
    if (!focus || (focus != view->Widget() && !gtk_widget_is_ancestor(focus, view->Widget()))) return false;
    if (GTK_IS_ENTRY(focus)) return gtk_editable_get_editable(GTK_EDITABLE(focus));
    if (GTK_IS_TEXT_VIEW(focus)) return gtk_text_view_get_editable(GTK_TEXT_VIEW(focus));
    return false;
}

LCocoaView* LCocoaGetFocusedView() {
    GList* windows = gtk_window_list_toplevels();
    LCocoaView* found = nullptr;
    for (GList* l = windows; l && !found; l = l->next) {
        GtkWindow* window = GTK_WINDOW(l->data);
        if (!gtk_window_is_active(window)) continue;
        // Climbs from the focus widget to the nearest ancestor that belongs to a view, since the
        // focus may be on a part inside a control.
        for (GtkWidget* w = gtk_window_get_focus(window); w && !found; w = gtk_widget_get_parent(w))
            found = LCocoaView::FromWidget(w);
    }
    g_list_free(windows);
    return found;
}
