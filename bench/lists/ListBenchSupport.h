#pragma once
// What the list benchmarks share: a stopwatch that reads the wall clock and the main
// thread's processor time together (on a shared, loaded machine the wall figure swings
// with the load; the processor time is the list's own work, the X server's drawing
// left out), the business the figures run on (generated once, kept in a folder when
// one is given), and the timed steps every list window has: its first drawn frame,
// one keystroke into a field and select-all.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "app/records/LProfile.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaApplication.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LWindow.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"
// After the test support: X11's macros (None) clash with names of the test framework.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace listbench {

using Clock = std::chrono::steady_clock;

// Long enough for the coldest first fill on a loaded machine.
constexpr int kWaitMs = 300000;

inline double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

struct Span {
    double wallMs = 0, cpuMs = 0;
};

struct Stopwatch {
    Clock::time_point wall = Clock::now();
    double cpu = ThreadCpuMs();
    Span Read() const {
        return {std::chrono::duration<double, std::milli>(Clock::now() - wall).count(), ThreadCpuMs() - cpu};
    }
};

// "123.4 ms (cpu 56.7)"
inline std::string Text(const Span& s) {
    char text[64];
    snprintf(text, sizeof text, "%.1f ms (cpu %.1f)", s.wallMs, s.cpuMs);
    return text;
}

// The business of a benchmark: in folder when given (made there when lastRecord of
// table is missing), else in a temporary folder; the user's home is a temporary one.
struct Business {
    testsupport::ScopedUserHome home;
    testsupport::TempDir data;
    LProfile profile;
    bool Open(int argc, char** argv, const char* table, const char* lastRecord,
              const std::function<void(LProfile&)>& generate) {
        if (!LCocoaInitialize()) {
            fprintf(stderr, "No display: run under tools/with-xvfb.sh\n");
            return false;
        }
        std::string folder = argc > 1 ? argv[1] : data.Path();
        LSharedFolderPathCachedReset();
        SelectBusiness(profile, folder.c_str());
        LRecordTable records;
        records.OpenFolder(profile.dataFolder, table);
        made = !records.RecordExists(lastRecord);
        Stopwatch watch;
        if (made) generate(profile);
        generateMs = watch.Read().wallMs;
        return true;
    }
    const char* How() const { return made ? "made" : "kept"; }
    bool made = false;
    double generateMs = 0;
};

inline GtkWidget* TreeOf(LWindow* w, int listId) {
    auto* scroll = static_cast<LCustomCocoaScrollView*>(LCocoaFindControlView(windowtest::ContentViewOf(w), listId));
    return GTK_WIDGET(LCocoaOutlineGtkView::FromView(scroll->DocumentView())->TreeView());
}

// Until filled() holds and the loop is idle again: the frame after it is drawn.
inline Span UntilDrawn(const Stopwatch& watch, const std::function<bool()>& filled) {
    windowtest::PumpUntil(filled, kWaitMs);
    windowtest::PumpUntilIdle();
    return watch.Read();
}

// One key typed into the field control of w until filled() holds and it is drawn.
inline Span Keystroke(LWindow* w, int control, unsigned key, const std::function<bool()>& filled) {
    windowtest::ClickControl(w, control);
    windowtest::PumpUntilIdle();
    Stopwatch watch;
    windowtest::SendKey(w, key);
    return UntilDrawn(watch, filled);
}

// The frames a window has drawn: its toplevel's draw, counted after its children drew.
struct FrameCounter {
    unsigned frames = 0;
    void Watch(LWindow* w) {
        g_signal_connect_after(GTK_WIDGET(windowtest::GtkWindowOf(w)), "draw",
                               G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer self) -> gboolean {
                                   static_cast<FrameCounter*>(self)->frames++;
                                   return FALSE;
                               }),
                               this);
    }
};

// One key typed into the field control of w, timed from the key's reaching the X
// server until drawn() holds (the window's frame with the answer drawn) and the X
// server has done the drawing. Unlike Keystroke, the helpers' settling pauses (three
// fixed sleeps of 5 ms around each input and after it) stay outside the time.
inline Span KeystrokeToFrame(LWindow* w, int control, unsigned key, const std::function<bool()>& drawn) {
    windowtest::ClickControl(w, control);
    windowtest::PumpUntilIdle();
    GtkWindow* window = windowtest::GtkWindowOf(w);
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    XSetInputFocus(display, GDK_WINDOW_XID(gdkWindow), RevertToPointerRoot, CurrentTime);
    KeyCode code = XKeysymToKeycode(display, key);
    gdk_display_sync(gdk_display_get_default());
    windowtest::PumpUntilIdle();
    Stopwatch watch;
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    windowtest::PumpUntil(drawn, kWaitMs);
    gdk_display_sync(gdk_display_get_default());
    return watch.Read();
}

// Ctrl+A typed into the list until every row is selected and the window's answer to
// the selection (summary line, enabling) is drawn.
inline Span SelectAll(LWindow* w, int listId) {
    gtk_widget_grab_focus(TreeOf(w, listId));
    windowtest::PumpUntilIdle();
    int rows = w->GetListViewRowCount(listId);
    Stopwatch watch;
    windowtest::SendKey(w, GDK_KEY_a, GDK_CONTROL_MASK);
    return UntilDrawn(watch, [&] { return w->GetListViewSelectedCount(listId) == rows; });
}

}  // namespace listbench
