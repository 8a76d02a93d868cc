#include "framework/cocoa/LCocoaApplication.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "framework/cocoa/LCocoaKeyboard.h"
#include "framework/cocoa/LCocoaMenuBackend.h"
#include "framework/cocoa/LCocoaPopupMenu.h"
#include "framework/cocoa/LCocoaToolbarImpl.h"
#include "framework/cocoa/LEmbeddedWindowPeer.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaTooltipImpl.h"
#include "framework/cocoa/LCocoaWorkArea.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/cocoa/LUserNotificationManager.h"
#include "framework/core/LMainLoop.h"
#include "framework/gui/LWindowBackend.h"

namespace {

// Windows show Japanese text in the same face as the printed pages.
const char kWindowFont[] = "IPAexGothic 10";

bool g_initialized = false;

bool IsUserInput(GdkEventType type) {
    switch (type) {
    case GDK_MOTION_NOTIFY:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
    case GDK_SCROLL:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
    case GDK_TOUCHPAD_SWIPE:
    case GDK_TOUCHPAD_PINCH:
        return true;
    default:
        return false;
    }
}

// Every GDK event passes here: during a modal run, user input meant for a window the
// run did not open is dropped (LMacWindowManager::BeginModalRun keeps the rule);
// everything else reaches GTK.
// A window the modal dialog owns (shown over it) still follows the pointer.
bool IsOwnedBy(GdkWindow* target, LMacWindowManager* modal) {
    gpointer widget = nullptr;
    gdk_window_get_user_data(target, &widget);
    return widget && GTK_IS_WINDOW(widget) && gtk_window_get_transient_for(GTK_WINDOW(widget)) == modal->GetGtkWindow();
}

// A menu the modal window opened (a pull-down's or a combo box's list, or a submenu of
// one) takes the user's input like the window itself.
bool IsMenuOf(GdkWindow* target, LMacWindowManager* modal) {
    for (int depth = 0; target && depth < 8; ++depth) {
        gpointer widget = nullptr;
        gdk_window_get_user_data(target, &widget);
        if (!widget || !GTK_IS_WINDOW(widget)) return false;
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
        GtkWidget* attach = child && GTK_IS_MENU(child) ? gtk_menu_get_attach_widget(GTK_MENU(child)) : nullptr;
        if (!attach) return false;
        GtkWidget* top = gtk_widget_get_toplevel(attach);
        if (top == GTK_WIDGET(modal->GetGtkWindow())) return true;
        target = gtk_widget_get_window(top);
    }
    return false;
}

// A context menu shown from the modal window takes its own input.
bool IsPopupMenuWindow(GdkWindow* target) {
    GdkWindowTypeHint hint = gdk_window_get_type_hint(target);
    return hint == GDK_WINDOW_TYPE_HINT_POPUP_MENU || hint == GDK_WINDOW_TYPE_HINT_DROPDOWN_MENU;
}

void FilterEvent(GdkEvent* event, gpointer) {
    // Any mouse press in the application puts tips away (also one the modal run drops).
    if (event->type == GDK_BUTTON_PRESS) LCocoaTooltipImpl::HideAllOnMousePress();
    // An open message box is above every modal window.
    if (GtkWindow* box = LCocoaCurrentMessageBox(); box && event->any.window && IsUserInput(event->type)) {
        if (gdk_window_get_toplevel(event->any.window) != gtk_widget_get_window(GTK_WIDGET(box))) return;
        gtk_main_do_event(event);
        return;
    }
    LMacWindowManager* modal = LMacWindowManager::CurrentModal();
    if (modal && event->any.window && IsUserInput(event->type)) {
        GdkWindow* target = gdk_window_get_toplevel(event->any.window);
        gpointer widget = nullptr;
        gdk_window_get_user_data(target, &widget);
        GtkWindow* window = widget && GTK_IS_WINDOW(widget) ? GTK_WINDOW(widget) : nullptr;
        if (!LMacWindowManager::TakesInputDuringModalRun(window) &&
            !(event->type == GDK_MOTION_NOTIFY && IsOwnedBy(target, modal)) && !IsMenuOf(target, modal) &&
            !IsPopupMenuWindow(target))
            return;
    }
    gtk_main_do_event(event);
}

class LCocoaBackend : public LWindowBackend {
public:
    LWindowPeer* CreateWindowPeer(LWindow* window, int widthPx, int heightPx, unsigned styleMask, bool isPanel,
                                  LWindowPeer* parent) override {
        return new LMacWindowManager(window, widthPx, heightPx, styleMask, isPanel,
                                     static_cast<LMacWindowManager*>(parent));
    }
    void PumpPendingEvents() override { LCocoaPumpPendingEvents(); }
    LWindow* GetModalWindow() override {
        LMacWindowManager* modal = LMacWindowManager::CurrentModal();
        return modal ? modal->GetLWindow() : nullptr;
    }
    LWindowPeer* CreateEmbeddedPeer(LWindow* window, LWindowPeer* host, bool hScroll, bool vScroll) override {
        return host ? new LEmbeddedWindowPeer(window, static_cast<LMacWindowManager*>(host), hScroll, vScroll)
                    : nullptr;
    }
    float GetMainScreenBackingScale() override {
        GdkScreen* screen = gdk_screen_get_default();
        GdkWindow* root = screen ? gdk_screen_get_root_window(screen) : nullptr;
        int scale = root ? gdk_window_get_scale_factor(root) : 1;
        return scale < 1 ? 1.0f : float(scale);
    }
    void GetMainScreenWorkArea(int* left, int* top, int* right, int* bottom) override {
        *left = *top = *right = *bottom = 0;
        GdkMonitor* monitor = LCocoaMonitorOf(nullptr);
        if (!monitor) return;
        // The room of a titled window's content: its frame counted.
        GdkRectangle area = LCocoaContentWorkArea(nullptr);
        int s = std::max(1, gdk_monitor_get_scale_factor(monitor));
        *left = area.x * s;
        *top = area.y * s;
        *right = (area.x + area.width) * s;
        *bottom = (area.y + area.height) * s;
    }
    int RunMessageBox(LMessageBox& box, LWindowPeer* parent) override {
        return LCocoaRunMessageBox(box, parent ? static_cast<LMacWindowManager*>(parent)->GetGtkWindow() : nullptr);
    }
};

// Controls fill exactly the rectangle they are given: no minimum heights, little
// padding, so that a 21-point button is 21 points tall with its label inside.
const char kCompactStyle[] =
    "button, togglebutton { min-height: 0; min-width: 0; padding: 0 6px; }"
    "button.circular { padding: 0; border-radius: 50%; }"
    "checkbutton, radiobutton { min-height: 0; padding: 0; }"
    // A check box is laid out at its text plus three characters: the box and its gap
    // fit in that.
    "checkbutton check { margin: 0 4px 0 2px; } checkbutton label { margin: 0; }"
    "entry { min-height: 0; padding: 0 4px; }"
    "scale { min-height: 0; min-width: 0; padding: 0; }"
    "progressbar trough, progressbar progress { min-height: 6px; }"
    "frame > border { border-radius: 4px; }"
    ".updown-arrows button { padding: 0; border-radius: 2px; font-size: 7px; }"
    "label.static-text:disabled { color: rgb(160, 160, 160); }"
    // Tool tips look like the tip panel's plain tips: light, with a grey line. The
    // theme's translucent dark ones show as black boxes where no compositor runs.
    "tooltip.background { background-color: rgb(235, 235, 235); border: 1px solid rgb(128, 128, 128);"
    " border-radius: 0; padding: 2px 4px; margin: 0; box-shadow: none; } tooltip > box { margin: 0; padding: 0; }"
    " tooltip * { color: black; font-weight: normal; }";

void InstallCompactStyle() {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kCompactStyle, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

LCocoaBackend g_backend;

}  // namespace

bool LCocoaInitialize() {
    if (g_initialized) return true;
    if (!LMainLoopIsMainThread()) return false;
    if (!gtk_init_check(nullptr, nullptr)) return false;
    g_object_set(gtk_settings_get_default(), "gtk-font-name", kWindowFont, nullptr);
    InstallCompactStyle();
    gdk_event_handler_set(FilterEvent, nullptr, nullptr);
    LCocoaKeyboardInstall();
    LWindowBackend::Set(&g_backend);
    LCocoaMenuBackendInstall();
    LCocoaPopupMenuInstall();
    LCocoaToolbarInstall();
    LCocoaTooltipImpl::Install();
    LMainWindow::SetNotifierFactory(LUserNotificationManager::Create);
    g_initialized = true;
    return true;
}

bool LCocoaIsInitialized() { return g_initialized; }

void LCocoaPumpPendingEvents() {
    while (LMainLoopIterate(false)) {
    }
}

void LCocoaSetApplicationDelegate(LWindow* mainWindow, const LCocoaApplicationDelegate& delegate) {
    LMacWindowManager::SetApplicationDelegate(mainWindow, delegate);
}
