// The main window's status item on a desktop that has a status area: a system tray of
// the test's own takes the program's icon in, as a desktop's panel does. A click on the
// icon brings the status menu; "終了 (トレイにしまう)" puts the window away without a
// word (the icon is the way back), and the menu's first item brings it again.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
// After the test framework and the toolkit: X11 defines None and other plain names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <string>

#include "app/desktop/wm/ManagedMainWindow.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "support/window/OtherProgramInput.h"
#include "support/window/UserInputLists.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;
using namespace wmtest;

namespace {

// The system tray of the XEmbed protocol: it owns the screen's _NET_SYSTEM_TRAY_S0
// selection, says so to the screen's clients, and embeds the icons that ask it to.
struct TestTray {
    GtkWidget* window = nullptr;
    GtkWidget* box = nullptr;
    GtkWidget* socket = nullptr;  // the docked icon

    TestTray() {
        window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(window), "status area");
        gtk_window_set_default_size(GTK_WINDOW(window), 120, 40);
        gtk_window_move(GTK_WINDOW(window), 1100, 0);
        box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
        gtk_container_add(GTK_CONTAINER(window), box);
        gtk_widget_show_all(window);
        GdkWindow* own = gtk_widget_get_window(window);
        gdk_window_add_filter(own, OnTrayMessage, this);
        Display* display = GDK_WINDOW_XDISPLAY(own);
        Window root = DefaultRootWindow(display);
        Atom selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
        XSetSelectionOwner(display, selection, GDK_WINDOW_XID(own), CurrentTime);
        XEvent manager{};
        manager.xclient.type = ClientMessage;
        manager.xclient.window = root;
        manager.xclient.message_type = XInternAtom(display, "MANAGER", False);
        manager.xclient.format = 32;
        manager.xclient.data.l[0] = CurrentTime;
        manager.xclient.data.l[1] = long(selection);
        manager.xclient.data.l[2] = long(GDK_WINDOW_XID(own));
        XSendEvent(display, root, False, StructureNotifyMask, &manager);
        XFlush(display);
    }
    ~TestTray() {
        gdk_window_remove_filter(gtk_widget_get_window(window), OnTrayMessage, this);
        gtk_widget_destroy(window);
    }
    // SYSTEM_TRAY_REQUEST_DOCK (opcode 0) names the icon's window in data.l[2].
    static GdkFilterReturn OnTrayMessage(GdkXEvent* native, GdkEvent*, gpointer data) {
        auto* tray = static_cast<TestTray*>(data);
        XEvent* event = static_cast<XEvent*>(native);
        if (event->type != ClientMessage ||
            event->xclient.message_type != XInternAtom(event->xclient.display, "_NET_SYSTEM_TRAY_OPCODE", False) ||
            event->xclient.data.l[1] != 0 || tray->socket)
            return GDK_FILTER_CONTINUE;
        tray->socket = gtk_socket_new();
        gtk_widget_set_size_request(tray->socket, 32, 32);
        gtk_box_pack_start(GTK_BOX(tray->box), tray->socket, FALSE, FALSE, 0);
        gtk_widget_show(tray->socket);
        gtk_socket_add_id(GTK_SOCKET(tray->socket), Window(event->xclient.data.l[2]));
        return GDK_FILTER_REMOVE;
    }
    // A right click on the docked icon, as a user gives it.
    bool ClickIcon() {
        if (!socket || !gtk_widget_get_mapped(socket)) return false;
        // The socket has a window of its own, where the icon stands.
        int x = 0, y = 0;
        GdkWindow* own = gtk_widget_get_window(socket);
        gdk_window_get_origin(own, &x, &y);
        ClickScreenPoint(x + gdk_window_get_width(own) / 2, y + gdk_window_get_height(own) / 2, 3);
        return true;
    }
};

struct StatusArea : ManagedMainWindow {};

}  // namespace

TEST_F(StatusArea, TheIconIsTheWayBackToAWindowPutAwayFromTheStatusMenu) {
    EXPECT_FALSE(dialog->IsInStatusArea()) << "a status area before the desktop had one";
    TestTray tray;
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsInStatusArea(); }, kFlowMs)) << "the icon was not taken in";
    // Shown at its size in the tray window.
    ASSERT_TRUE(PumpUntil([&] {
        return tray.socket && gtk_widget_get_mapped(tray.socket) &&
               gdk_window_get_width(gtk_widget_get_window(tray.socket)) > 1;
    }, kFlowMs));
    // With the icon on the screen, going on in the background says nothing.
    bool told = false;
    AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
        told = true;
        SendKeyTo(box, GDK_KEY_Return);
    });
    ASSERT_TRUE(ChooseFromMenuOpenedBy("終了 (トレイにしまう)", [&] { return tray.ClickIcon(); }));
    EXPECT_TRUE(PumpUntil([&] { return !dialog->IsVisible(); }, kFlowMs));
    EXPECT_FALSE(told) << "a message where the icon shows the way back";
    CancelPendingAnswers();
    EXPECT_TRUE(dialog->IsAlive());
    // The icon brings the menu again; its first item brings the window.
    ASSERT_TRUE(ChooseFromMenuOpenedBy("Orvanta 請求書作成ソフトを起動", [&] { return tray.ClickIcon(); }));
    EXPECT_TRUE(PumpUntil([&] { return dialog->IsVisible(); }, kFlowMs));
}
