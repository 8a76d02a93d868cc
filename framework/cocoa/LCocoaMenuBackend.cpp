/*
 * Connects the window layer's abstract menu calls to GTK. Item calls pass straight to
 * LCocoaMenuImpl, with the opaque LMenuRef cast to the GtkWidget it stands for; installing a main
 * menu also takes the old bar out of its window, puts the new one in and handles the references.
 * LCocoaMenuBackendInstall loads the menu style and registers the one back-end object, and needs a
 * default GDK screen by then.
 */
#include "framework/cocoa/LCocoaMenuBackend.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LMenuBackend.h"

namespace {
GtkWidget* W(LMenuRef menu) { return reinterpret_cast<GtkWidget*>(menu); }

// An unchecked item shows no box: only a checked one carries its mark.
const char kMenuStyle[] = "menu menuitem check:not(:checked) { -gtk-icon-source: none; border-color: transparent;"
                          " background: none; box-shadow: none; }";

class LCocoaMenuBackend : public LMenuBackend {
public:
    void InstallMainMenu(LMenuRef menu, LMenuRef previous, LWindow* owner) override {
        // The new reference is taken before the old one is dropped, so installing the menu that is
        // already installed does not free it.
        if (menu) g_object_ref(W(menu));
        if (GtkWidget* old = W(previous)) {
            GtkWidget* top = gtk_widget_get_toplevel(old);
            // A bar that sits in no window is its own toplevel, so the holder is null and there is
            // nothing to take down.
            if (LMacWindowManager* holder = GTK_IS_WINDOW(top) ? LMacWindowManager::FromGtkWindow(GTK_WINDOW(top)) : nullptr)
                holder->SetMenuBar(nullptr, nullptr);
            g_object_unref(old);
        }
        if (!menu) return;
        // The owner is recorded even if the window is not alive; clicks find their target through
        // it.
        LCocoaMenuImpl::SetOwner(W(menu), owner);
        if (owner && owner->IsAlive())
            static_cast<LMacWindowManager*>(owner->GetWindowManager())
                ->SetMenuBar(W(menu), LCocoaMenuImpl::GetAccelGroup(W(menu)));
    }
    void EnableItems(LMenuRef menu, bool enable) override { LCocoaMenuImpl::EnableItems(W(menu), enable); }
    void EnableItem(LMenuRef menu, int command, bool enable) override {
        LCocoaMenuImpl::EnableItem(W(menu), command, enable);
    }
    bool IsItemEnabled(LMenuRef menu, int command) override { return LCocoaMenuImpl::IsItemEnabled(W(menu), command); }
    void CheckItem(LMenuRef menu, int command, bool check) override { LCocoaMenuImpl::CheckItem(W(menu), command, check); }
    void SetItemTitle(LMenuRef menu, int command, const char* title) override {
        LCocoaMenuImpl::SetItemTitle(W(menu), command, title);
    }
    void SetItemShortcut(LMenuRef menu, int command, const LKey& key) override {
        LCocoaMenuImpl::SetItemShortcut(W(menu), command, key);
    }
    bool InsertItemAfter(LMenuRef menu, int command, int reference, const char* title) override {
        return LCocoaMenuImpl::InsertItemAfter(W(menu), command, reference, title) != nullptr;
    }
};

LCocoaMenuBackend g_menuBackend;
}  // namespace

void LCocoaMenuBackendInstall() {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kMenuStyle, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen keeps its own reference to the provider.
    g_object_unref(provider);
    LMenuBackend::Set(&g_menuBackend);
}
