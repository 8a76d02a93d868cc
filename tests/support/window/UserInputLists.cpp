// Message box check boxes, pull-down lists, drop-down buttons, right clicks and the
// menus they open, used with the pointer through the X server (XTest).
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
// A popup menu open this long has not taken the click meant for it.
constexpr guint kMenuMs = 30000;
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

namespace {
// Opens pull-down list controlId of window with a click and clicks the item of its
// menu that pick names (null: none; the menu is put away).
bool ChooseInPullDownMenu(LWindow* window, int controlId, const std::function<GtkWidget*(GList* items)>& pick) {
    if (!PressControl(window, controlId) || !PumpUntil([] { return ShownPopupMenu() != nullptr; }, kShowMs)) return false;
    GtkWidget* menu = ShownPopupMenu();
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    GtkWidget* item = pick(children);
    g_list_free(children);
    bool clicked = item && ClickShownMenuItem(nullptr, item);
    if (!clicked) gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    return clicked && PumpUntil([] { return ShownPopupMenu() == nullptr; }, kShowMs);
}
}  // namespace

bool ChoosePullDownItem(LWindow* window, int controlId, int index) {
    auto nth = [index](GList* items) {
        return index >= 0 ? static_cast<GtkWidget*>(g_list_nth_data(items, guint(index))) : nullptr;
    };
    return ChooseInPullDownMenu(window, controlId, nth) &&
           PumpUntil([&] { return window->GetPullDownSelection(controlId) == index; }, kShowMs);
}

bool ChoosePullDownItemTitled(LWindow* window, int controlId, const std::string& title) {
    auto titled = [&title](GList* items) -> GtkWidget* {
        for (GList* i = items; i; i = i->next) {
            GtkWidget* label = GTK_IS_BIN(i->data) ? gtk_bin_get_child(GTK_BIN(i->data)) : nullptr;
            if (label && GTK_IS_LABEL(label) && title == gtk_label_get_text(GTK_LABEL(label)))
                return GTK_WIDGET(i->data);
        }
        return nullptr;
    };
    auto shows = [&] {
        char shown[260] = "";
        window->GetPullDownText(controlId, shown);
        return title == shown;
    };
    return ChooseInPullDownMenu(window, controlId, titled) && PumpUntil(shows, kShowMs);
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

bool PressToolbarItemArrow(LWindow* window, const char* label) {
    GtkWidget* button = FindToolbarButton(window, label);
    if (!WaitUntilPressable(button, kShowMs)) {
        ADD_FAILURE() << "no toolbar item \"" << label << "\" to press";
        return false;
    }
    // The arrow is drawn 38 to 50 points right of where the centred 49-point picture
    // with its arrow starts.
    int x = (gtk_widget_get_allocated_width(button) - 49) / 2 + 44, y = gtk_widget_get_allocated_height(button) / 2;
    return PressAndRelease(button, x, y, button, x, y);
}

namespace {
gboolean NoteMenuShown(gpointer shown) {
    if (!ShownPopupMenu()) return G_SOURCE_CONTINUE;
    *static_cast<bool*>(shown) = true;
    return G_SOURCE_REMOVE;
}
}  // namespace

bool RightClickUntilMenu(LWindow* window, int x, int y) {
    if (!MovePointer(window, x, y)) return false;
    PumpUntilIdle();
    // Ahead of any answer armed for the menu, which may choose and close it before a
    // lower source saw it shown.
    bool shown = false;
    guint source = g_timeout_add_full(G_PRIORITY_HIGH, 10, NoteMenuShown, &shown, nullptr);
    // Down and up at once, as a user clicks, however long the menu then takes to come
    // up: a release that waited for the menu came late on a loaded machine, where the
    // menu took it for the end of a press-drag-release outside its items and closed.
    // The menu's own loop runs in here, and ends once its answer has chosen.
    if (ClickAt(window, x, y, 3)) PumpUntil([&] { return shown; }, kShowMs);
    if (!shown) g_source_remove(source);
    PumpUntilIdle();
    return shown;
}

namespace {
guint g_menuWatchdog = 0;

gboolean PutAwayStuckMenu(gpointer) {
    g_menuWatchdog = 0;
    if (GtkWidget* menu = ShownPopupMenu()) {
        ADD_FAILURE() << "a menu stayed open: its item did not take the click";
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    }
    return G_SOURCE_REMOVE;
}
}  // namespace

bool ChooseFromMenuOpenedBy(const std::string& title, const std::function<bool()>& open) {
    // The answer outlives this call when the menu never shows: it must not write to
    // this frame then.
    static bool chosen;
    chosen = false;
    ChooseFromNextPopupMenu(title, &chosen);
    if (g_menuWatchdog) g_source_remove(g_menuWatchdog);
    g_menuWatchdog = g_timeout_add(kMenuMs, PutAwayStuckMenu, nullptr);
    bool done = open() && PumpUntil([] { return chosen; }, kShowMs);
    if (g_menuWatchdog) g_source_remove(g_menuWatchdog);
    g_menuWatchdog = 0;
    return done;
}

bool ChooseFromDropDownButton(LWindow* window, int controlId, const std::string& title) {
    return ChooseFromMenuOpenedBy(title, [&] { return PressDropDownArrow(window, controlId); });
}

}  // namespace windowtest
