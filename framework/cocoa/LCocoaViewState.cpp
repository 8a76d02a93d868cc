#include "framework/cocoa/LCocoaViewState.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/cocoa/LMacWindowManager.h"

namespace {
LMacWindowManager* ManagerOf(LCocoaView* view) {
    if (!view) return nullptr;
    GtkWidget* top = gtk_widget_get_toplevel(view->Widget());
    return GTK_IS_WINDOW(top) ? LMacWindowManager::FromGtkWindow(GTK_WINDOW(top)) : nullptr;
}
}  // namespace

void LCocoaViewShow(LCocoaView* view, bool show) {
    if (!view) return;
    view->SetHidden(!show);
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

void LCocoaBringWindowToFront(LCocoaView* view) {
    LMacWindowManager* manager = ManagerOf(view);
    if (!manager) return;
    LCocoaWindowImpl* impl = manager->GetWindowImpl();
    if (impl->IsPanel()) {
        LCocoaPanelImpl* panel = static_cast<LCocoaPanelImpl*>(impl);
        if (panel->IsTopMost()) {
            panel->SetLevel(kWindowLevelNormal);
            panel->SetIsTopMost(false);
        }
    } else {
        impl->SetLevel(kWindowLevelNormal);
    }
    gtk_window_present(manager->GetGtkWindow());
}

LCocoaView* LCocoaGetFocusedView() {
    GList* windows = gtk_window_list_toplevels();
    LCocoaView* found = nullptr;
    for (GList* l = windows; l && !found; l = l->next) {
        GtkWindow* window = GTK_WINDOW(l->data);
        if (!gtk_window_is_active(window)) continue;
        for (GtkWidget* w = gtk_window_get_focus(window); w && !found; w = gtk_widget_get_parent(w))
            found = LCocoaView::FromWidget(w);
    }
    g_list_free(windows);
    return found;
}
