// Resizable windows: the live-resize rectangle offered to the window's sizing handler,
// OnResize on every new client size, zoom turned into a command, and the close box of
// resizable dialogs.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <utility>
#include <vector>

#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LInterWinMessageHandler.h"
#include "framework/gui/LResizableDialog.h"
#include "framework/platform/LRectangle.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// Opens real resizable windows, changes their size from code and checks what reaches the sizing
// handler, OnResize and OnCommand. ResizableWindow records the calls and passes them on to
// LResizableDialog. Open must succeed before ResizeTo is used, as it sets the frame that later
// sizes are measured against. The sizing id and the zoom command are set on the open window, just
// before the step they affect.
constexpr int kSizingMessage = 50;

struct ResizableWindow : LResizableDialog {
    std::vector<std::pair<int, int>> resized;
    std::vector<int> commands;
    void OnResize(int w, int h) override {
        resized.push_back({w, h});
        LResizableDialog::OnResize(w, h);
    }
    void OnCommand(int id, int extra) override {
        commands.push_back(id);
        LResizableDialog::OnCommand(id, extra);
    }
    // Returns false if the window cannot be created or is not mapped within kUserWaitMs. The
    // window is registered as its own resize handler before creation is completed.
    bool Open() {
        if (!CreateCocoaWindow(400, 300, kWindowStyleTitled | kWindowStyleClosable | kWindowStyleResizable, false, 0))
            return false;
        SetResizableWindow(this);
        SetResizableHandler(this);
        CompleteCreation(kPlacementNone, true);
        // Gives every test the same starting frame, whatever size and place the window got at
        // creation.
        SetWindowRect(100, 100, 400, 300);
        return PumpUntil([this] { return gtk_widget_get_mapped(GTK_WIDGET(GtkWindowOf(this))); }, kUserWaitMs);
    }
    // The origin stays at 100, 100, so only the right and bottom edges move. Pumping afterwards
    // lets the resize callbacks arrive before the caller looks.
    void ResizeTo(int w, int h) {
        SetWindowRect(100, 100, w, h);
        PumpUntilIdle();
    }
};

// Keeps the window at least 500 pixels wide while it is dragged.
struct MinimumWidth : LInterWinMessageHandler {
    std::vector<int> edges;
    // rectAddress is the address of an LRectangle that the handler may change in place; the window
    // then follows the changed rectangle.
    void OnInterWinMessage(int id, int64_t edge, int64_t rectAddress) override {
        if (id != kSizingMessage) return;
        edges.push_back(int(edge));
        LRectangle* rect = reinterpret_cast<LRectangle*>(rectAddress);
        // Widens to the right and keeps the left edge: from left = 100 and a width of 450, right
        // moves from 550 to 600.
        if (rect->Width() < 500) rect->right = rect->left + 500;
    }
};

TEST(ResizableWindow, TheSizingHandlerSeesTheEdgeAndItsRectangleIsFollowed) {
    ResizableWindow window;
    ASSERT_TRUE(window.Open());
    MinimumWidth handler;
    handler.Attach(&window);
    // The handler ignores other ids, so the window has to send this same number.
    window.m_sizingMessageId = kSizingMessage;
    window.ResizeTo(450, 300);  // the right edge only, narrower than the handler allows
    ASSERT_FALSE(handler.edges.empty());
    EXPECT_EQ(handler.edges.front(), kEdgeRight);
    int w, h;
    window.GetWindowSizePixels(&w, &h);
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 300);
    // Detached while the window still exists, before Destroy.
    handler.Detach();
    window.Destroy();
}

TEST(ResizableWindow, WithoutASizingIdEveryNewClientSizeReachesOnResize) {
    ResizableWindow window;
    ASSERT_TRUE(window.Open());
    // Forgets the sizes reported during Open.
    window.resized.clear();
    window.ResizeTo(420, 310);
    window.ResizeTo(440, 320);
    // More than two reports are accepted, but 420 by 310 must be among them and 440 by 320 must
    // come last.
    ASSERT_GE(window.resized.size(), 2u);
    EXPECT_EQ(window.resized.back(), std::make_pair(440, 320));
    EXPECT_NE(std::find(window.resized.begin(), window.resized.end(), std::make_pair(420, 310)), window.resized.end());
    window.Destroy();
}

TEST(ResizableWindow, ZoomIsACommandWhenOneIsSetAndAPlatformZoomOtherwise) {
    // Positive values are commands, while 0 and -1 both mean that none is set and the platform
    // zooms.
    struct Case {
        int zoomCommand;
        bool platformZooms;
    } cases[] = {{77, false}, {1, false}, {0, true}, {-1, true}};
    for (const Case& c : cases) {
        ResizableWindow window;
        ASSERT_TRUE(window.Open());
        window.m_zoomCommand = c.zoomCommand;
        window.commands.clear();
        // ShouldZoom answers false when it has sent the command instead, so an empty command list
        // and a true answer go together.
        EXPECT_EQ(window.ShouldZoom(false), c.platformZooms) << c.zoomCommand;
        EXPECT_EQ(window.commands.empty(), c.platformZooms) << c.zoomCommand;
        // The same answer when the window manager zoomed by itself: a command takes its
        // place and the frame stays.
        window.commands.clear();
        static_cast<LMacWindowManager*>(window.GetWindowManager())->WindowStateChanged(false, true, false);
        EXPECT_EQ(window.commands.empty(), c.platformZooms) << c.zoomCommand;
        window.Destroy();
    }
}

TEST(ResizableWindow, TheCloseBoxEndsADialogWithCancelAndAPanelWithOk) {
    for (bool panel : {false, true}) {
        // Closes itself as soon as it is ready, so the modal run below ends without outside help.
        struct Dialog : ResizableWindow {
            void OnWindowReady() override {
                GdkEvent* event = gdk_event_new(GDK_DELETE);
                // gdk_event_free releases the event's window, so the event needs a reference of
                // its own.
                event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(GtkWindowOf(this)))));
                // Handles the event at once, as if the close box had been clicked.
                gtk_main_do_event(event);
                gdk_event_free(event);
            }
        } dialog;
        dialog.SetPanel(panel);
        // The run returns true for OK and false for Cancel, so the expected result equals panel.
        EXPECT_EQ(dialog.CreateChildAndRunModal(0, "ResizableWindowTest", 40, 10, 20, 5), panel);
        EXPECT_FALSE(dialog.IsAlive());
    }
}

}  // namespace
