#include "framework/cocoa/LCocoaButtonImpl.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/gui/LWindow.h"

namespace {
void Clicked(GtkButton* button, gpointer) {
    LCocoaView* view = LCocoaView::FromWidget(GTK_WIDGET(button));
    if (!view || view->Tag() == 0) return;
    LWindow::LWindowSendCommand(LCocoaFindOwnerWindow(view), view->Tag(), 0);
}
}  // namespace

LCocoaButtonImpl::LCocoaButtonImpl(const char* utf8Text)
    : LCocoaView(LCocoaViewKind::Button, gtk_button_new_with_label(utf8Text ? utf8Text : "")) {
    g_signal_connect(Widget(), "clicked", G_CALLBACK(Clicked), nullptr);
}

GtkWidget* LCocoaButtonImpl::Label() const { return gtk_bin_get_child(GTK_BIN(Widget())); }
