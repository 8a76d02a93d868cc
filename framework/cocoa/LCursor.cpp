#include "framework/cocoa/LCursor.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "framework/platform/LCursorFile.h"
#include "framework/platform/LGuiCocoaImage.h"

namespace {

std::map<int, GdkCursor*>* g_cursors = nullptr;  // made on first use, never emptied

// GTK has cursors per window: the program's cursor goes to each of its windows.
void SetOnEveryWindow(GdkCursor* cursor) {
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next)
        if (GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(l->data))) gdk_window_set_cursor(window, cursor);
    g_list_free(windows);
    // Sent now: a caller that waits on the main thread runs no loop that would send it.
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_flush(display);
}

}  // namespace

void LCursorSetById(int id, int x, int y) {
    if (!g_cursors) g_cursors = new std::map<int, GdkCursor*>;
    auto cached = g_cursors->find(id);
    if (cached != g_cursors->end()) {
        SetOnEveryWindow(cached->second);
        return;
    }
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return;
    char name[16];
    snprintf(name, sizeof name, "%d", id);
    bool askFile = x < 0 || y < 0, fromFile = false;
    if (askFile) {
        char folder[260], path[300];
        if (LGuiResourceFolder(folder, sizeof folder)) {
            snprintf(path, sizeof path, "%s/cur/%d.cur", folder, id);
            fromFile = LCursorReadHotSpot(path, x, y);
        }
    }
    LGuiCocoaImage image;
    if (!image.LoadNamed(name)) return;
    int width = 0, height = 0;
    image.GetSize(width, height);
    if (askFile && !fromFile) {
        x = std::max(0, int(width * 0.5) - 1);
        y = std::max(0, int(height * 0.5) - 1);
    }
    // A hot spot off the image (a damaged file) is pulled onto its edge.
    x = std::min(x, width - 1);
    y = std::min(y, height - 1);
    GdkCursor* cursor = gdk_cursor_new_from_surface(display, image.GetSurface(), x, y);
    if (!cursor) return;
    (*g_cursors)[id] = cursor;
    SetOnEveryWindow(cursor);
}

// A window without a cursor of its own shows the arrow.
void LCursorShowArrow() { SetOnEveryWindow(nullptr); }
