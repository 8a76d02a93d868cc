/*
 * Runs GTK's colour dialog and blocks the caller until it is answered. The public choosers all
 * lead to RunColorPanel, which finds the owner's GTK window, shows the dialog over it and iterates
 * the main loop. The response signal tells the delegate, whose closed state ends that loop, and
 * the delegate then supplies the colour.
 */
#include "framework/cocoa/LColorPanel.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LCocoaColorPickerDelegate.h"
#include "framework/cocoa/LCocoaKeyHandOver.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LMainLoop.h"
#include "framework/gui/LMainMenuModal.h"

namespace {

constexpr char kPanelTitle[] = "カラー";
GtkWindow* g_current = nullptr;

// Only OK counts as a choice; any other response, the close box included, is a refusal.
void OnResponse(GtkDialog*, int response, gpointer data) {
    static_cast<LCocoaColorPickerDelegate*>(data)->WindowShouldClose(response == GTK_RESPONSE_OK);
}

}  // namespace

GtkWindow* LColorPanel::Current() { return g_current; }

bool LColorPanel::ChooseWithDialog(LRGBColor& colour, LWindow* owner) {
    return RunColorPanel(owner ? owner->GetViewHandle() : 0, colour);
}

bool LColorPanel::ChooseForWindow(LRGBColor& colour, LWindow* owner) {
    // The size is read as the original does; nothing uses it.
    if (owner) {
        int width = 0, height = 0;
        owner->GetClientSizePixels(&width, &height);
    }
    return ChooseWithDialog(colour, owner);
}

bool LColorPanel::ChooseForView(LRGBColor& colour, LViewHandle view) {
    return ChooseWithDialog(colour, LWindow::FromViewHandle(view));
}

bool LColorPanel::RunColorPanel(LViewHandle view, LRGBColor& colour) {
    LWindow* owner = view ? LWindow::FromViewHandle(view) : nullptr;
    GtkWindow* parent = nullptr;
    if (owner) {
        if (!owner->IsActive() || !owner->IsVisible()) owner->Show(true);
        if (LWindowPeer* peer = owner->GetWindowManager()) parent = static_cast<LMacWindowManager*>(peer)->GetGtkWindow();
    }
    // Without an owner, or with one that has no window manager, parent is null and the panel is
    // centred on the screen.
    GtkWidget* panel = gtk_color_chooser_dialog_new(kPanelTitle, parent);
    GdkRGBA rgba{LRGBColor::Unit(colour.red), LRGBColor::Unit(colour.green), LRGBColor::Unit(colour.blue), 1.0};
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(panel), FALSE);
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(panel), &rgba);
    gtk_window_set_modal(GTK_WINDOW(panel), TRUE);
    gtk_window_set_position(GTK_WINDOW(panel), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);

    // Lives on this stack frame while the signal holds its address, so the panel must be destroyed
    // before the function returns.
    LCocoaColorPickerDelegate delegate(panel);
    g_signal_connect(panel, "response", G_CALLBACK(OnResponse), &delegate);
    // The close box answers through "response" (as a refusal); the panel stays until
    // the run has read it.
    g_signal_connect(panel, "delete-event", G_CALLBACK(gtk_true), nullptr);
    // Work run by the nested loop may open another panel. That inner run ends first and puts this
    // one back, so Current() names the innermost panel.
    GtkWindow* outer = g_current;
    g_current = GTK_WINDOW(panel);
    LMainMenuBeginModal();
    gtk_widget_show(panel);
    // The one main loop runs nested, so timers and posted work go on meanwhile.
    while (!delegate.IsClosed()) LMainLoopIterate(true);
    LMainMenuEndModal();
    g_current = outer;
    // Done while the panel still exists, as it is the argument; destroying it comes after.
    LCocoaHandKeysToOwner(GTK_WINDOW(panel));
    gtk_widget_destroy(panel);
    delegate.GetChosenColor(colour);
    return true;
}
