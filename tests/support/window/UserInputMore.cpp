// Menus reached through their bar and message boxes answered, with real clicks.
#include "support/window/UserInputMore.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaView.h"
#include "support/window/WindowTestSupport.h"

namespace windowtest {

namespace {
// Long enough for a menu to map on a busy machine.
constexpr int kMenuMs = 20000;
}  // namespace

bool TypeTextWithInputMethod(GtkWindow* window, const char* text) {
    for (const char* p = text; *p; p = g_utf8_next_char(p)) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            const char key[2] = {*p, 0};
            if (!TypeText(window, key)) return false;
            continue;
        }
        GtkWidget* field = gtk_window_get_focus(window);
        if (!field || !GTK_IS_EDITABLE(field)) return false;
        // A commit replaces the selection, as a key does.
        gtk_editable_delete_selection(GTK_EDITABLE(field));
        int at = gtk_editable_get_position(GTK_EDITABLE(field));
        gtk_editable_insert_text(GTK_EDITABLE(field), p, int(g_utf8_next_char(p) - p), &at);
        gtk_editable_set_position(GTK_EDITABLE(field), at);
    }
    PumpUntilIdle();
    return true;
}

bool ChooseMenuCommand(GtkWidget* bar, int command) {
    GtkWidget* item = bar ? LCocoaMenuImpl::FindFirstItem(bar, command) : nullptr;
    if (!item) {
        ADD_FAILURE() << "no menu item for command " << command;
        return false;
    }
    // The items from the bar's title down to the command's own.
    std::vector<GtkWidget*> path{item};
    for (GtkWidget* at = item; gtk_widget_get_parent(at) != bar;) {
        GtkWidget* menu = gtk_widget_get_parent(at);
        at = menu && GTK_IS_MENU(menu) ? gtk_menu_get_attach_widget(GTK_MENU(menu)) : nullptr;
        if (!at) {
            ADD_FAILURE() << "the item for command " << command << " hangs from no menu bar";
            return false;
        }
        path.insert(path.begin(), at);
    }
    if (!PressWidget(path[0])) {
        ADD_FAILURE() << "the menu bar's title for command " << command << " took no click";
        return false;
    }
    for (size_t i = 1; i < path.size(); i++) {
        GtkWidget* next = path[i];
        if (!PumpUntil([next] { return gtk_widget_get_mapped(next); }, kMenuMs)) {
            ADD_FAILURE() << "the menu holding command " << command << " did not open";
            return false;
        }
        PumpUntilIdle();
        // A submenu opens when its item is entered; the command's item takes the click.
        if (!HoverAndClickWidget(next)) return false;
    }
    return true;
}

namespace {
// The value of adjustment moved so that [at, at + size) of a visible span of length
// shown (at counted from the span's start) comes into it with a little room, or its
// middle when it is longer than the span.
void ShowSpan(GtkAdjustment* adjustment, int at, int size, int shown) {
    constexpr int kRoom = 8;
    double value = gtk_adjustment_get_value(adjustment);
    if (size > shown) value += at + size / 2 - shown / 2;
    else if (at < 0) value += at - kRoom;
    else if (at + size > shown) value += at + size - shown + kRoom;
    else return;
    gtk_adjustment_set_value(adjustment, value);  // clamped to its range by GTK
}

// Whether a press in the widget's middle lands on it: the middle lies in the view, and
// so does the whole widget where the view is large enough for it.
bool SpanInView(int at, int size, int shown) {
    if (size > shown) return at + size / 2 >= 0 && at + size / 2 < shown;
    return at >= 0 && at + size <= shown;
}

bool InView(GtkWidget* widget, GtkWidget* scrolled) {
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(scrolled));
    int x = 0, y = 0;
    if (!view || !gtk_widget_translate_coordinates(widget, view, 0, 0, &x, &y)) return false;
    return SpanInView(x, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_width(view)) &&
           SpanInView(y, gtk_widget_get_allocated_height(widget), gtk_widget_get_allocated_height(view));
}
}  // namespace

bool ScrollIntoView(GtkWidget* widget) {
    if (!widget) return false;
    for (GtkWidget* scrolled = gtk_widget_get_ancestor(widget, GTK_TYPE_SCROLLED_WINDOW); scrolled;
         scrolled = gtk_widget_get_ancestor(gtk_widget_get_parent(scrolled), GTK_TYPE_SCROLLED_WINDOW)) {
        // The part of the scrolled window not under its scroll bars is its child's.
        GtkWidget* view = gtk_bin_get_child(GTK_BIN(scrolled));
        int x = 0, y = 0;
        if (!view || !gtk_widget_translate_coordinates(widget, view, 0, 0, &x, &y)) return false;
        ShowSpan(gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(scrolled)), x,
                 gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_width(view));
        ShowSpan(gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scrolled)), y,
                 gtk_widget_get_allocated_height(widget), gtk_widget_get_allocated_height(view));
        if (!PumpUntil([&] { return InView(widget, scrolled); }, kMenuMs)) {
            GtkAdjustment* h = gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(scrolled));
            GtkAdjustment* v = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scrolled));
            gtk_widget_translate_coordinates(widget, view, 0, 0, &x, &y);
            ADD_FAILURE() << "a widget stays out of its scrolled window's view: at " << x << "," << y << " size "
                          << gtk_widget_get_allocated_width(widget) << "x" << gtk_widget_get_allocated_height(widget)
                          << " in a view of " << gtk_widget_get_allocated_width(view) << "x"
                          << gtk_widget_get_allocated_height(view) << ", scrolled to " << gtk_adjustment_get_value(h)
                          << " of " << gtk_adjustment_get_upper(h) << " and " << gtk_adjustment_get_value(v) << " of "
                          << gtk_adjustment_get_upper(v);
            return false;
        }
        if (!gtk_widget_get_parent(scrolled)) break;
    }
    PumpUntilIdle();
    return true;
}

bool ScrollToAndPress(GtkWidget* widget) { return WaitUntilPressable(widget) && ScrollIntoView(widget) && PressWidget(widget); }

namespace {
GtkWindow* ShownPopupMenuWindow() {
    GtkWidget* menu = ShownPopupMenu();
    GtkWidget* top = menu ? gtk_widget_get_toplevel(menu) : nullptr;
    return top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

// A menu's item whose GTK label is label (menus of GTK's own, not the program's).
GtkWidget* MenuItemLabelled(GtkWidget* menu, const std::string& label) {
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* c = children; c && !found; c = c->next)
        if (GTK_IS_MENU_ITEM(c->data) && label == (gtk_menu_item_get_label(GTK_MENU_ITEM(c->data)) ?: ""))
            found = GTK_WIDGET(c->data);
    g_list_free(children);
    return found;
}

// The toolbar's own overflow arrow, an internal child that only forall reaches.
GtkWidget* OverflowArrow(GtkWidget* toolbar) {
    GtkWidget* arrow = nullptr;
    gtk_container_forall(
        GTK_CONTAINER(toolbar),
        [](GtkWidget* child, gpointer data) {
            if (GTK_IS_TOGGLE_BUTTON(child) && !GTK_IS_TOOL_ITEM(child)) *static_cast<GtkWidget**>(data) = child;
        },
        &arrow);
    return arrow;
}
}  // namespace

bool PressToolbarItemWherever(LWindow* window, const char* label) {
    GtkWidget* button = FindToolbarButton(window, label);
    if (!button) {
        ADD_FAILURE() << "no toolbar item \"" << label << "\"";
        return false;
    }
    PumpUntilIdle();
    if (gtk_widget_get_mapped(button)) return PressWidget(button);
    GtkWidget* toolbar = gtk_widget_get_ancestor(button, GTK_TYPE_TOOLBAR);
    GtkWidget* arrow = toolbar ? OverflowArrow(toolbar) : nullptr;
    if (!arrow) {
        ADD_FAILURE() << "the toolbar item \"" << label << "\" is neither shown nor in an overflow menu";
        return false;
    }
    // The overflow menu's items are GTK's own, titled by their labels alone.
    // Shared: an answer still waiting when the press fails must not write to this frame.
    auto chosen = std::make_shared<bool>(false);
    std::string wanted = label;
    AnswerWhenShown(ShownPopupMenuWindow, [chosen, wanted](GtkWindow*) {
        GtkWidget* menu = ShownPopupMenu();
        PumpUntilIdle();
        GtkWidget* item = MenuItemLabelled(menu, wanted);
        *chosen = item && HoverAndClickWidget(item);
        if (!*chosen) {
            ADD_FAILURE() << "the overflow menu has no item \"" << wanted << "\"";
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        }
    });
    return PressWidget(arrow) && PumpUntil([chosen] { return *chosen; }, kMenuMs);
}

bool ChooseInPullDown(LWindow* window, int controlId, const std::string& title) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), controlId);
    if (!view || !ScrollToAndPress(view->Widget())) {
        ADD_FAILURE() << "the pull-down list " << controlId << " took no click";
        return false;
    }
    GtkWidget* menu = nullptr;
    if (!PumpUntil([&] { return (menu = ShownPopupMenu()) != nullptr; }, kMenuMs)) {
        ADD_FAILURE() << "the pull-down list " << controlId << " opened no menu";
        return false;
    }
    GtkWidget* chosen = MenuItemLabelled(menu, title);
    if (!chosen) {
        ADD_FAILURE() << "the pull-down list " << controlId << " offers no \"" << title << "\"";
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        return false;
    }
    bool clicked = HoverAndClickWidget(chosen) && PumpUntil([] { return ShownPopupMenu() == nullptr; }, kMenuMs);
    PumpUntilIdle();
    return clicked;
}

void PressResponseWhenShown(int response, std::function<void(GtkWindow*)> seen, bool every) {
    // Each waiting answer holds the arming function; the function holds itself weakly,
    // so an answer dropped at the test's end takes it along.
    auto arm = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = arm;
    *arm = [self, response, seen, every] {
        std::shared_ptr<std::function<void()>> again = every ? self.lock() : nullptr;
        AnswerWhenShown(LCocoaCurrentMessageBox, [again, response, seen](GtkWindow* box) {
            if (seen) seen(box);
            EXPECT_TRUE(PressResponse(box, response));
            if (again) (*again)();
        });
    };
    (*arm)();
}

}  // namespace windowtest
