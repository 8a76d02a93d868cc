// Message box check boxes and menu items used with the pointer (XTest).
#include "support/window/UserInputLists.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LCocoaMessageBox.h"
#include "support/window/WindowTestSupport.h"

namespace windowtest {

namespace {
// Long enough for a window to come up on a busy machine.
constexpr int kShowMs = 20000;
}  // namespace

GtkWidget* MessageBoxCheckButton(GtkWindow* box) {
    if (!box || !GTK_IS_MESSAGE_DIALOG(box)) return nullptr;
    GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
    GList* children = gtk_container_get_children(GTK_CONTAINER(area));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next)
        if (GTK_IS_CHECK_BUTTON(c->data)) found = GTK_WIDGET(c->data);
    g_list_free(children);
    return found;
}

bool ClickCheckButtonTo(GtkWidget* check, bool active) {
    if (!check || !GTK_IS_TOGGLE_BUTTON(check)) return false;
    auto reads = [check, active] { return bool(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check))) == active; };
    if (reads()) return true;
    return PressWidget(check) && PumpUntil(reads, kShowMs);
}

void AnswerNextMessageBox(int response, std::function<void(GtkWindow*)> read) {
    AnswerWhenShown(LCocoaCurrentMessageBox, [response, read](GtkWindow* box) {
        if (read) read(box);
        EXPECT_TRUE(PressResponse(box, response)) << "the box \"" << StringProperty(box, "text")
                                                  << "\" did not take a click on its button " << response;
    });
}

bool ClickShownMenuItem(GtkWidget* holder, GtkWidget* item) {
    if (!item) return false;
    if (holder && !(HoverAndClickWidget(holder) && PumpUntil([item] { return gtk_widget_get_mapped(item); }, kShowMs)))
        return false;
    return WaitUntilPressable(item, kShowMs) && HoverAndClickWidget(item);
}

}  // namespace windowtest
