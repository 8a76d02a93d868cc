// The window delegate: backing-scale changes and closing a window in full screen.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LResizableDialog.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// Counts the OnResize and Close calls that reach it, so a test can tell a refit or a close from
// what else happens to the window. Close still goes on to the base class after counting, and Open
// must succeed before Manager or the GTK window is used.
struct Window : LResizableDialog {
    int resizes = 0;
    int closes = 0;
    void OnResize(int w, int h) override { resizes++; }
    void Close() override {
        closes++;
        LResizableDialog::Close();
    }
    LMacWindowManager* Manager() { return static_cast<LMacWindowManager*>(GetWindowManager()); }
    bool Open() {
        if (!CreateCocoaWindow(400, 300, kWindowStyleTitled | kWindowStyleClosable | kWindowStyleResizable, false, 0))
            return false;
        SetResizableWindow(this);
        SetResizableHandler(this);
        CompleteCreation(kPlacementCentreOnScreen, true);
        // A GTK widget has a GdkWindow only once it is realized, and SendFullScreenState needs
        // one, so Open returns only when the window is mapped or the wait has run out.
        return PumpUntil([this] { return gtk_widget_get_mapped(GTK_WIDGET(GtkWindowOf(this))); }, kUserWaitMs);
    }
};

// The window system reports full screen entered or left.
void SendFullScreenState(GtkWindow* window, bool fullScreen) {
    GdkEvent* event = gdk_event_new(GDK_WINDOW_STATE);
    // gdk_event_free drops a reference to the event's window, so the event needs its own. Without
    // it the free would take the widget's.
    event->window_state.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
    event->window_state.changed_mask = GDK_WINDOW_STATE_FULLSCREEN;
    event->window_state.new_window_state = fullScreen ? GDK_WINDOW_STATE_FULLSCREEN : GdkWindowState(0);
    // Handlers run inside this call, so the new state can be checked as soon as it returns.
    gtk_main_do_event(event);
    gdk_event_free(event);
}

TEST(WindowDelegate, AScaleChangeDoublesThePixelCellAndRefitsOnlyWhenTheScaleChanges) {
    Window window;
    ASSERT_TRUE(window.Open());
    LMacWindowManager* m = window.Manager();
    // Starts from scale 1 whatever the display uses, so that pixels and points are equal and the
    // later sizes are exact doubles.
    m->WindowDidChangeBackingScale(int(m->GetBackingScale()), 1);
    float widthAt1 = window.GetCharWidthPx(), heightAt1 = window.GetCharHeightPx();
    EXPECT_EQ(widthAt1, window.GetCharWidthPt());
    // Opening and the change above may already have refitted the window; only what follows counts.
    window.resizes = 0;
    m->WindowDidChangeBackingScale(1, 2);
    EXPECT_EQ(window.GetCharWidthPx(), 2 * widthAt1);
    EXPECT_EQ(window.GetCharHeightPx(), 2 * heightAt1);
    EXPECT_EQ(window.GetCharWidthPt(), widthAt1);
    EXPECT_EQ(window.resizes, 1);
    // From 2 to 2 is no change: the cell is not doubled again and the resize count stays 1.
    m->WindowDidChangeBackingScale(2, 2);
    EXPECT_EQ(window.GetCharWidthPx(), 2 * widthAt1);
    EXPECT_EQ(window.resizes, 1);
    window.Destroy();
}

TEST(WindowDelegate, ClosingInFullScreenWaitsForTheExit) {
    Window window;
    ASSERT_TRUE(window.Open());
    GtkWindow* gtkWindow = GtkWindowOf(&window);
    // GObject sets gtkWindow to null when the window is disposed of, which lets the test see the
    // end without touching a dead object.
    g_object_add_weak_pointer(G_OBJECT(gtkWindow), reinterpret_cast<gpointer*>(&gtkWindow));
    SendFullScreenState(gtkWindow, true);
    ASSERT_TRUE(window.Manager()->IsWindowInFullScreen());
    window.Destroy();
    PumpUntilIdle();
    ASSERT_NE(gtkWindow, nullptr) << "closed before full screen was left";
    SendFullScreenState(gtkWindow, false);
    EXPECT_TRUE(PumpUntil([&] { return gtkWindow == nullptr; }, kUserWaitMs));
    // Reached with a live window only if the wait ran out. The weak pointer is the address of a
    // local, so it must be removed before the test returns.
    if (gtkWindow) g_object_remove_weak_pointer(G_OBJECT(gtkWindow), reinterpret_cast<gpointer*>(&gtkWindow));
}

TEST(WindowDelegate, TheCloseBoxInFullScreenClosesThroughCloseAfterTheExit) {
    Window window;
    ASSERT_TRUE(window.Open());
    GtkWindow* gtkWindow = GtkWindowOf(&window);
    SendFullScreenState(gtkWindow, true);
    // The answer is no because the close is put off: Close is not called until full screen is
    // left, and then exactly once.
    EXPECT_FALSE(window.Manager()->WindowShouldClose());
    PumpUntilIdle();
    EXPECT_EQ(window.closes, 0);
    EXPECT_TRUE(window.IsAlive());
    SendFullScreenState(gtkWindow, false);
    EXPECT_TRUE(PumpUntil([&] { return !window.IsAlive(); }, kUserWaitMs));
    EXPECT_EQ(window.closes, 1);
}

}  // namespace

namespace {

TEST(WindowDelegate, PanelsStayAboveTheirParentAndAreDetachedWhenItCloses) {
    Window parent;
    ASSERT_TRUE(parent.Open());
    LWindow panels[2];
    for (LWindow& panel : panels) {
        ASSERT_TRUE(panel.CreateCocoaWindow(120, 80, kWindowStyleTitled, true, parent.GetViewHandle()));
        EXPECT_EQ(gtk_window_get_transient_for(GtkWindowOf(&panel)), GtkWindowOf(&parent));
    }
    // The parent goes first on purpose. Its panels must survive with no transient parent left, and
    // each is then destroyed by itself.
    parent.Destroy();
    for (LWindow& panel : panels) {
        EXPECT_TRUE(panel.IsAlive());
        EXPECT_EQ(gtk_window_get_transient_for(GtkWindowOf(&panel)), nullptr);
        panel.Destroy();
    }
}

}  // namespace
