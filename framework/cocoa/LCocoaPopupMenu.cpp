#include "framework/cocoa/LCocoaPopupMenu.h"

#include <gtk/gtk.h>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LMainLoop.h"
#include "framework/gui/LPopupMenuBackend.h"
#include "framework/platform/LGuiCocoaImage.h"

#include <cstdio>

namespace {
GtkWidget* W(LMenuRef menu) { return reinterpret_cast<GtkWidget*>(menu); }
LMenuRef R(GtkWidget* menu) { return reinterpret_cast<LMenuRef>(menu); }

// How far one showing has got: the menu is done once GTK reports the selection done
// (after the chosen item's activate) or, when it was dismissed, once the loop turned
// after its deactivation.
struct Tracking {
    bool done = false;
    guint idle = 0;
};

void OnSelectionDone(GtkMenuShell*, gpointer data) { static_cast<Tracking*>(data)->done = true; }

gboolean OnDeactivatedIdle(gpointer data) {
    auto* tracking = static_cast<Tracking*>(data);
    tracking->idle = 0;
    tracking->done = true;
    return G_SOURCE_REMOVE;
}

void OnDeactivate(GtkMenuShell*, gpointer data) {
    auto* tracking = static_cast<Tracking*>(data);
    if (!tracking->idle) tracking->idle = g_idle_add(OnDeactivatedIdle, tracking);
}

// The size of the window the menu is shown in (its frame around the items included).
GtkRequisition MenuSize(GtkWidget* menu) {
    GtkRequisition natural = {};
    // A hidden menu leaves its window at a default size.
    gtk_widget_show(menu);
    GtkWidget* top = gtk_widget_get_toplevel(menu);
    gtk_widget_get_preferred_size(GTK_IS_WINDOW(top) ? top : menu, nullptr, &natural);
    return natural;
}

// The right-button press the menu is shown for, at the anchor point. It carries the
// time of the event being handled (the user's press): GTK keeps a menu open when the
// button comes up soon after the press that opened it, and measures that from this
// time. A time of 0 made every release look late, so the menu closed with it.
guint32 g_notedPressTime = 0;

GdkEvent* SyntheticPress(GdkWindow* window, int x, int y) {
    GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
    event->button.window = GDK_WINDOW(g_object_ref(window));
    event->button.send_event = TRUE;
    // The press that asked for the menu, else the event being handled: with an older
    // time the menu takes the release of that press for a click of its own, and closes
    // or chooses the item under the pointer. A menu from a posted command runs inside
    // whatever event was handled last (the click that opened its window, say).
    event->button.time = g_notedPressTime ? g_notedPressTime : gtk_get_current_event_time();
    g_notedPressTime = 0;
    event->button.x = x;
    event->button.y = y;
    event->button.button = 3;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr) gdk_event_set_device(event, pointer);
    return event;
}

class LCocoaPopupMenuBackend : public LPopupMenuBackend {
public:
    LMenuRef CreateMenu(const char* title, LWindow* owner) override {
        GtkWidget* menu = LCocoaMenuImpl::CreateMenu(title, owner);
        LCocoaMenuImpl::SetOwner(menu, owner);
        return R(menu);
    }
    LMenuRef CreateMenuBar(const char* title, LWindow* owner) override {
        GtkWidget* bar = LCocoaMenuImpl::CreateMenuBar(title);
        LCocoaMenuImpl::SetOwner(bar, owner);
        return R(bar);
    }
    void ReleaseMenu(LMenuRef menu) override { LCocoaMenuImpl::ReleaseMenu(W(menu)); }
    void SetOwner(LMenuRef menu, LWindow* owner) override { LCocoaMenuImpl::SetOwner(W(menu), owner); }
    void AddItem(LMenuRef menu, int command, const char* title, const LKey* key, int imageId) override {
        if (key) {
            LCocoaMenuImpl::AddItem(W(menu), command, title, *key);
            return;
        }
        GtkWidget* item = LCocoaMenuImpl::AddItem(W(menu), command, title);
        if (imageId <= 0 || !item) return;
        if (GdkPixbuf* image = LCocoaLoadResourcePixbuf(imageId)) {
            LCocoaMenuImpl::SetItemImage(item, image);
            g_object_unref(image);
        }
    }
    void AddSubmenu(LMenuRef menu, const char* title, LMenuRef submenu) override {
        LCocoaMenuImpl::AddSubmenu(W(menu), title, W(submenu));
    }
    void RemoveSubmenu(LMenuRef menu, LMenuRef submenu) override {
        LCocoaMenuImpl::RemoveSubmenu(W(menu), W(submenu));
    }
    void AddSeparator(LMenuRef menu) override { LCocoaMenuImpl::AddSeparator(W(menu)); }
    LMenuRef GetSubmenu(LMenuRef menu, const char* title) override {
        return R(LCocoaMenuImpl::GetSubmenu(W(menu), title));
    }
    void GetTitle(LMenuRef menu, char (&out)[260]) override { LCocoaMenuImpl::GetTitle(W(menu), out); }
    bool GetItemTitleAtIndex(LMenuRef menu, int index, char (&out)[260]) override {
        return LCocoaMenuImpl::GetItemTitleAtIndex(W(menu), index, out);
    }
    int GetItemCount(LMenuRef menu) override { return LCocoaMenuImpl::GetItemCount(W(menu)); }
    void EnableItem(LMenuRef menu, int command, bool enable) override {
        LCocoaMenuImpl::EnableItem(W(menu), command, enable);
    }
    void CheckItem(LMenuRef menu, int command, bool check) override {
        LCocoaMenuImpl::CheckItem(W(menu), command, check);
    }
    float GetMenuWidth(LMenuRef menu) override { return float(MenuSize(W(menu)).width); }
    bool GetPointerPosition(float* x, float* y) override {
        GdkDisplay* display = gdk_display_get_default();
        GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
        GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
        if (!pointer) return false;
        int px = 0, py = 0;
        gdk_device_get_position(pointer, nullptr, &px, &py);
        *x = float(px), *y = float(py);
        return true;
    }
    void Popup(LMenuRef ref, LWindow* owner, int controlId, bool screen, float x, float y) override;
};

void LCocoaPopupMenuBackend::Popup(LMenuRef ref, LWindow* owner, int controlId, bool screen, float x, float y) {
    GtkWidget* menu = W(ref);
    auto* manager = owner ? static_cast<LMacWindowManager*>(owner->GetWindowManager()) : nullptr;
    if (!menu || !manager) return;
    GtkWidget* window = GTK_WIDGET(manager->GetGtkWindow());
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    if (!gdkWindow || !gtk_widget_get_mapped(window)) return;
    LCocoaView* view = controlId > 0 ? LCocoaFindControlView(manager->GetContentView(), controlId) : nullptr;
    if (!view) view = manager->GetContentView();
    if (!view || !view->Widget()) return;

    GdkRectangle area = {};
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(gdkWindow), gdkWindow))
        gdk_monitor_get_workarea(monitor, &area);
    int originX = 0, originY = 0;
    gdk_window_get_origin(gdkWindow, &originX, &originY);
    if (!screen) {
        int wx = 0, wy = 0;
        gtk_widget_translate_coordinates(view->Widget(), window, int(x), int(y), &wx, &wy);
        x = float(originX + wx) + (x - float(int(x)));
        y = float(originY + wy) + (y - float(int(y)));
    }
    GtkRequisition size = MenuSize(menu);
    LCocoaPopupMenuPlace(&x, &y, float(size.width), float(size.height), float(area.x), float(area.y),
                         float(area.x + area.width), float(area.y + area.height));

    LCocoaMenuImpl::SetCurrentPopupMenuWindow(owner);
    gtk_window_present(GTK_WINDOW(window));
    Tracking tracking;
    gulong done = g_signal_connect(menu, "selection-done", G_CALLBACK(OnSelectionDone), &tracking);
    gulong deactivated = g_signal_connect(menu, "deactivate", G_CALLBACK(OnDeactivate), &tracking);
    GdkRectangle anchor = {int(x) - originX, int(y) - originY, 1, 1};
    g_object_set(menu, "anchor-hints", GDK_ANCHOR_SLIDE | GDK_ANCHOR_RESIZE, nullptr);
    GdkEvent* trigger = SyntheticPress(gdkWindow, anchor.x, anchor.y);
    gtk_menu_popup_at_rect(GTK_MENU(menu), gdkWindow, &anchor, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                           trigger);
    gdk_event_free(trigger);
    // A menu that could not take the pointer never showed.
    if (gtk_widget_get_visible(menu)) {
        while (!tracking.done) LMainLoopIterate(true);
    }
    if (tracking.idle) g_source_remove(tracking.idle);
    g_signal_handler_disconnect(menu, done);
    g_signal_handler_disconnect(menu, deactivated);
    LCocoaMenuImpl::SetCurrentPopupMenuWindow(nullptr);
}

LCocoaPopupMenuBackend g_popupBackend;
}  // namespace

void LCocoaPopupMenuNotePressTime(unsigned time) { g_notedPressTime = time; }

void LCocoaPopupMenuPlace(float* x, float* y, float menuWidth, float menuHeight, float left, float top, float right,
                          float bottom) {
    if (*x < left + 10) *x = left + 10;
    else if (*x + menuWidth >= right - 10) *x = right - 10 - menuWidth;
    if (*y + menuHeight > bottom - 10) *y = bottom - 10 - menuHeight;
    else if (*y <= top + 10) *y = top + 10;
}

GdkPixbuf* LCocoaLoadResourcePixbuf(int id) {
    char name[16];
    snprintf(name, sizeof name, "%d", id);
    LGuiCocoaImage image;
    int width = 0, height = 0;
    if (!image.LoadNamed(name)) return nullptr;
    image.GetSize(width, height);
    if (!image.GetSurface() || width <= 0 || height <= 0) return nullptr;
    return gdk_pixbuf_get_from_surface(image.GetSurface(), 0, 0, width, height);
}

void LCocoaPopupMenuInstall() { LPopupMenuBackend::Set(&g_popupBackend); }
