// Message box check boxes and menu items used with the pointer (XTest).
#include "support/window/UserInputLists.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/gui/LWindow.h"
#include "support/window/WindowTestSupport.h"
// Last: X11 defines plain names as macros.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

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

bool ChoosePullDownItem(LWindow* window, int controlId, int index) {
    if (!PressControl(window, controlId) || !PumpUntil([] { return ShownPopupMenu() != nullptr; }, kShowMs)) return false;
    GtkWidget* menu = ShownPopupMenu();
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    GtkWidget* item = index >= 0 ? static_cast<GtkWidget*>(g_list_nth_data(children, guint(index))) : nullptr;
    g_list_free(children);
    bool clicked = item && ClickShownMenuItem(nullptr, item);
    if (!clicked) gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    return clicked && PumpUntil([&] { return ShownPopupMenu() == nullptr; }, kShowMs) &&
           PumpUntil([&] { return window->GetPullDownSelection(controlId) == index; }, kShowMs);
}

bool PressDropDownArrow(LWindow* window, int controlId) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), controlId);
    GtkWidget* button = view ? view->Widget() : nullptr;
    if (!WaitUntilPressable(button, kShowMs)) return false;
    // The arrow takes the last 20 points of the button; a menu opens on the press, and
    // its loop takes the release, as after a user's quick click.
    GtkAllocation a;
    gtk_widget_get_allocation(button, &a);
    GtkWidget* top = gtk_widget_get_toplevel(button);
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(button, top, a.width - 8, a.height / 2, &x, &y);
    GdkWindow* gdkWindow = gtk_widget_get_window(top);
    int scale = gdk_window_get_scale_factor(gdkWindow), rootX = 0, rootY = 0;
    gdk_window_get_root_coords(gdkWindow, x, y, &rootX, &rootY);
    Display* display = GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(top));
    XTestFakeMotionEvent(display, -1, rootX * scale, rootY * scale, CurrentTime);
    XFlush(display);
    PumpUntilIdle();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    PumpUntilIdle();
    return true;
}

bool ChooseFromDropDownButton(LWindow* window, int controlId, const std::string& title) {
    // The answer outlives this call when the menu never shows: it must not write to
    // this frame then.
    static bool chosen;
    chosen = false;
    ChooseFromNextPopupMenu(title, &chosen);
    return PressDropDownArrow(window, controlId) && PumpUntil([] { return chosen; }, kShowMs);
}

}  // namespace windowtest
