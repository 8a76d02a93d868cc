/*
 * Drives the program's windows from within the test process: fake pointer and key events go to the
 * X server, and the GTK main loop is then pumped so that the handlers run before a helper returns.
 * Helpers that aim at a widget wait for its toplevel to be mapped, turn the widget's place into
 * window coordinates, move the pointer there and send the buttons or keys. Windows that run a loop
 * of their own are dealt with by answers armed beforehand: a timer polls for the window and calls
 * the answer from inside that loop. Waiting answers are kept in one global set, which is emptied
 * at the end of each test. The remaining helpers read back what is shown, such as menus, pixels,
 * fonts and properties.
 */
#include "support/window/WindowTestSupport.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

#include <gtest/gtest.h>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaButtonImpl.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LMainLoop.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindow.h"
#include "support/SourceDir.h"

namespace windowtest {

namespace {
LMacWindowManager* ManagerOf(LWindow* window) {
    return window ? static_cast<LMacWindowManager*>(window->GetWindowManager()) : nullptr;
}

// Monotonic microseconds cut to milliseconds, so a change of the system clock cannot stretch or
// cut short a wait.
gint64 NowMs() { return g_get_monotonic_time() / 1000; }

// Iterates without blocking until an iteration reports nothing done. A source that is ready again
// at once would keep this from returning.
void DrainPending() {
    while (LMainLoopIterate(false)) {
    }
}
}  // namespace

GtkWindow* GtkWindowOf(LWindow* window) {
    LMacWindowManager* m = ManagerOf(window);
    return m ? m->GetGtkWindow() : nullptr;
}

LCocoaView* ContentViewOf(LWindow* window) {
    LMacWindowManager* m = ManagerOf(window);
    return m ? m->GetContentView() : nullptr;
}

// Takes points and hands MoveControl pixels. Each product is cut toward zero, so 15 points at a
// scale of 1.5 become 22 pixels.
bool CreateTrackBarAt(LWindow* window, int id, int xPt, int yPt, int widthPt, int heightPt) {
    if (!window->CreateTrackBar(id)) return false;
    const float s = window->GetBackingScale();
    return window->MoveControl(id, int(xPt * s), int(yPt * s), int(widthPt * s), int(heightPt * s));
}

void ShowInfo(LWindow* window, const char* text, const char* title) {
    LMessageBox box(window->GetViewHandle(), text, title);
    box.style = kMessageBoxInformational;
    box.Run();
}

// The sync makes the server deal with all requests sent so far, so the events they cause can be
// read by the drain after it. Handling those may send new requests, or something outside the
// process may reply a little later, hence the short sleep and the three rounds. A call takes at
// least 15 ms.
void PumpUntilIdle() {
    for (int round = 0; round < 3; round++) {
        gdk_display_sync(gdk_display_get_default());
        DrainPending();
        g_usleep(5000);
        DrainPending();
    }
}

// Sleeps only when an iteration had nothing to do, so a burst of events is handled without pauses.
void PumpFor(int ms) {
    gint64 end = NowMs() + ms;
    while (NowMs() < end) {
        if (!LMainLoopIterate(false)) g_usleep(1000);
    }
}

// The condition is tested before the deadline, so one that already holds gives true even with ms
// at 0. It runs again after each iteration and should be cheap and repeatable. A handler that runs
// long can carry the wait past ms, since time is looked at only between iterations.
bool PumpUntil(const std::function<bool()>& condition, int ms) {
    gint64 end = NowMs() + ms;
    while (!condition()) {
        if (NowMs() >= end) return false;
        if (!LMainLoopIterate(false)) g_usleep(1000);
    }
    return true;
}

// The request is made anew for each slice of the wait, so it must bear being repeated.
bool PumpUntilChooserTakes(const std::function<void()>& request, const std::function<bool()>& taken, int ms) {
    gint64 end = NowMs() + ms;
    for (;;) {
        request();
        // A slice lasts 3000 ms or what is left, if less: with ms at 7000 and nothing taken, the
        // slices are 3000, 3000 and about 1000. A remainder below zero counts as 0, which still
        // tests taken once after the last request.
        gint64 left = end - NowMs();
        if (PumpUntil(taken, int(left < 3000 ? (left > 0 ? left : 0) : 3000))) return true;
        if (NowMs() >= end) return false;
    }
}

namespace {
// Synthesised input only reaches a window the X server shows.
bool WaitUntilMapped(GtkWindow* window) {
    // The comma expression pumps only once the window is mapped and then yields true; a null
    // window or 30 seconds without mapping gives false.
    return window && PumpUntil([window] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }, 30000) &&
           (PumpUntilIdle(), true);
}
}  // namespace

// GTK marks a window mapped before the X server (and a window manager reparenting it)
// shows it, and the X server refuses focus to a window it does not show: the request
// waits for that, and an error then is ignored rather than ending the program.
void FocusForInput(GtkWindow* window) {
    // A window not yet realized has no GdkWindow, and so nothing that could take the focus.
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    if (!gdkWindow) return;
    GdkDisplay* gdkDisplay = gdk_window_get_display(gdkWindow);
    Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    Window xid = GDK_WINDOW_XID(gdkWindow);
    // The result is not looked at: after 30 seconds the focus is asked for anyway.
    PumpUntil(
        [&] {
            // The window may be destroyed while this waits, and by default an X error ends the
            // program. The trap turns that into a window that is not viewable.
            XWindowAttributes attributes{};
            gdk_x11_display_error_trap_push(gdkDisplay);
            bool viewable = XGetWindowAttributes(display, xid, &attributes) && attributes.map_state == IsViewable;
            gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
            return viewable;
        },
        30000);
    // The sync has the server carry out the focus change before the caller sends its keys.
    gdk_x11_display_error_trap_push(gdkDisplay);
    XSetInputFocus(display, xid, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
}

namespace {
// Input goes through the X server's own input path (XTest), as a user's would: the
// pointer moves to the point, and the key goes to the window under it.
bool MovePointerTo(GtkWindow* window, int x, int y) {
    // GDK gives root coordinates in logical units while XTest takes device pixels: a root x of 100
    // at scale 2 is sent as 200. The window must be realized, which callers ensure by waiting
    // until it is mapped. True means the request was queued; the caller's flush or pump delivers
    // it.
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    int scale = gdk_window_get_scale_factor(gdkWindow);
    int rootX = 0, rootY = 0;
    gdk_window_get_root_coords(gdkWindow, x, y, &rootX, &rootY);
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdkWindow));
    return XTestFakeMotionEvent(display, -1, rootX * scale, rootY * scale, CurrentTime);
}

Display* XDisplayOf(GtkWindow* window) { return GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(GTK_WIDGET(window))); }

// A keysym is turned into a physical key, so its shift level is lost: 'A' and 'a' press the same
// key, and Shift must be held separately. A keysym that the keyboard map lacks sends nothing.
void FakeKey(Display* display, KeySym keysym, bool press) {
    KeyCode code = XKeysymToKeycode(display, keysym);
    if (code) XTestFakeKeyEvent(display, code, press, CurrentTime);
}
}  // namespace

bool SendKey(LWindow* window, unsigned keyval, unsigned modifiers) {
    return SendKeyTo(GtkWindowOf(window), keyval, modifiers);
}

// Resting the pointer in the middle of the window keeps the keys going to it even when the focus
// follows the pointer.
bool SendKeyTo(GtkWindow* gtkWindow, unsigned keyval, unsigned modifiers) {
    if (!WaitUntilMapped(gtkWindow)) return false;
    int w, h;
    gtk_window_get_size(gtkWindow, &w, &h);
    if (!MovePointerTo(gtkWindow, w / 2, h / 2)) return false;
    Display* display = XDisplayOf(gtkWindow);
    FocusForInput(gtkWindow);
    // Modifiers go down before the key and come up after it in reverse order: Ctrl+Shift+S is
    // Shift down, Control down, S down and up, Control up, Shift up. The server keeps key state
    // between tests, so each press here needs its release. Modifiers other than these three are
    // ignored.
    if (modifiers & GDK_SHIFT_MASK) FakeKey(display, XK_Shift_L, true);
    if (modifiers & GDK_CONTROL_MASK) FakeKey(display, XK_Control_L, true);
    if (modifiers & GDK_MOD1_MASK) FakeKey(display, XK_Alt_L, true);
    // GDK key values have the same numbers as X keysyms, so keyval passes through unchanged.
    FakeKey(display, keyval, true);
    FakeKey(display, keyval, false);
    if (modifiers & GDK_MOD1_MASK) FakeKey(display, XK_Alt_L, false);
    if (modifiers & GDK_CONTROL_MASK) FakeKey(display, XK_Control_L, false);
    if (modifiers & GDK_SHIFT_MASK) FakeKey(display, XK_Shift_L, false);
    XFlush(display);
    PumpUntilIdle();
    return true;
}

bool ClickControl(LWindow* window, int controlId) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), controlId);
    return view && ClickWidget(view->Widget());
}

// A click alone does not prove that the focus has moved, and keys sent too early would go to the
// previous control. This waits for the focus and gives false if the control never takes it within
// kUserWaitMs.
bool ClickControlForKeys(LWindow* window, int controlId) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), controlId);
    if (!view || !ClickWidget(view->Widget())) return false;
    GtkWidget* control = view->Widget();
    GtkWindow* gtkWindow = GtkWindowOf(window);
    return PumpUntil(
        [&] {
            // A control built from several widgets gives the focus to an inner one, so a
            // descendant counts as well.
            GtkWidget* focus = gtk_window_get_focus(gtkWindow);
            return focus && (focus == control || gtk_widget_is_ancestor(focus, control));
        },
        kUserWaitMs);
}

namespace {
// The mapped window of widget and the middle of widget in it; null when not mapped.
GtkWindow* WidgetMiddle(GtkWidget* widget, int* x, int* y) {
    // The outputs are written only when a window is returned. Halves are cut down: a widget 41
    // wide is aimed at 20 from its left edge.
    GtkWindow* gtkWindow = widget ? GTK_WINDOW(gtk_widget_get_toplevel(widget)) : nullptr;
    if (!widget || !WaitUntilMapped(gtkWindow)) return nullptr;
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    gtk_widget_translate_coordinates(widget, GTK_WIDGET(gtkWindow), a.width / 2, a.height / 2, x, y);
    return gtkWindow;
}
}  // namespace

bool ClickWidget(GtkWidget* widget, int button) {
    int x = 0, y = 0;
    GtkWindow* gtkWindow = WidgetMiddle(widget, &x, &y);
    if (!gtkWindow || !MovePointerTo(gtkWindow, x, y)) return false;
    Display* display = XDisplayOf(gtkWindow);
    PumpUntilIdle();  // the button sees the pointer come in first
    // Press and release are sent together with no pump between them. A handler that starts a loop
    // of its own on the press will therefore still receive the release.
    XTestFakeButtonEvent(display, unsigned(button), True, CurrentTime);
    XTestFakeButtonEvent(display, unsigned(button), False, CurrentTime);
    XFlush(display);
    PumpUntilIdle();
    // True says that the click was sent and the loop pumped, not that the widget reacted to it.
    return true;
}

// A pointer already resting on the spot would cause no motion event, and a menu selects an item on
// pointer movement. Coming in from 2 units to the left ensures a move inside the item: for a
// middle of (50, 10) the pointer goes to (48, 10), then (50, 10), and then clicks.
bool HoverAndClickWidget(GtkWidget* widget) {
    int x = 0, y = 0;
    GtkWindow* gtkWindow = WidgetMiddle(widget, &x, &y);
    if (!gtkWindow || !MovePointerTo(gtkWindow, x - 2, y)) return false;
    PumpUntilIdle();
    if (!MovePointerTo(gtkWindow, x, y)) return false;
    PumpUntilIdle();
    return ClickWidget(widget);
}

// Acts wherever the pointer is; window only supplies the display and the wait. The server holds
// the button until a call with down false, so each press must be paired with one.
bool HoldPointerButton(LWindow* window, bool down) {
    GtkWindow* gtkWindow = GtkWindowOf(window);
    if (!WaitUntilMapped(gtkWindow)) return false;
    Display* display = XDisplayOf(gtkWindow);
    XTestFakeButtonEvent(display, 1, down, CurrentTime);
    XFlush(display);
    PumpUntilIdle();
    return true;
}

// Unlike SendKeyTo, this leaves the pointer alone, for controls that react to keys where it rests.
// Character codes serve as keysyms, which holds for ASCII, and no Shift is pressed.
bool TypeWherePointerIs(LWindow* window, const char* letters) {
    GtkWindow* gtkWindow = GtkWindowOf(window);
    if (!WaitUntilMapped(gtkWindow)) return false;
    Display* display = XDisplayOf(gtkWindow);
    FocusForInput(gtkWindow);
    for (const char* c = letters; *c; c++) {
        FakeKey(display, KeySym(*c), true);
        FakeKey(display, KeySym(*c), false);
    }
    XFlush(display);
    PumpUntilIdle();
    return true;
}

bool PointerCursorIsBlank() {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) return false;
    bool blank = true;
    // Each element holds one ARGB pixel with alpha in bits 24 to 31. A single pixel with alpha
    // above 0 makes the cursor visible and ends the loop; an opaque black one, 0xFF000000, gives
    // 255.
    for (int i = 0; i < image->width * image->height && blank; i++)
        if (image->pixels[i] >> 24) blank = false;
    XFree(image);
    return blank;
}

// The press point is relative to pressOn and the release point to releaseOn, and both widgets must
// share a toplevel. whilePressed runs after the move has been handled and before the release, so
// it sees the state in mid-drag.
bool PressAndRelease(GtkWidget* pressOn, int px, int py, GtkWidget* releaseOn, int rx, int ry,
                     const std::function<void()>& whilePressed) {
    GtkWindow* gtkWindow = pressOn ? GTK_WINDOW(gtk_widget_get_toplevel(pressOn)) : nullptr;
    if (!pressOn || !releaseOn || !WaitUntilMapped(gtkWindow)) return false;
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(pressOn, GTK_WIDGET(gtkWindow), px, py, &x, &y);
    if (!MovePointerTo(gtkWindow, x, y)) return false;
    Display* display = XDisplayOf(gtkWindow);
    PumpUntilIdle();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    PumpUntilIdle();
    // Worked out only after the press was handled, so a layout changed by the press is taken into
    // account.
    gtk_widget_translate_coordinates(releaseOn, GTK_WIDGET(gtkWindow), rx, ry, &x, &y);
    MovePointerTo(gtkWindow, x, y);
    XFlush(display);
    PumpUntilIdle();
    if (whilePressed) whilePressed();
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    PumpUntilIdle();
    return true;
}

// GTK puts an open menu into a popup toplevel of its own, so the menu is sought as the child of a
// toplevel. With submenus open several match, and the order of the list decides which is returned.
GtkWidget* ShownPopupMenu() {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w && !found; w = w->next) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->data));
        if (child && GTK_IS_MENU(child) && gtk_widget_get_mapped(child)) found = child;
    }
    g_list_free(windows);
    return found;
}

// Searches depth first with parents before children, so root itself can be the match. Internal
// children of a container are not listed and so not visited. A null root gives null.
GtkWidget* FindDescendant(GtkWidget* root, const std::function<bool(GtkWidget*)>& match) {
    if (!root || match(root)) return root;
    if (!GTK_IS_CONTAINER(root)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(root));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = FindDescendant(GTK_WIDGET(c->data), match);
    g_list_free(children);
    return found;
}

// Draws into an image in memory, so what covers the widget on screen does not matter. The pixel at
// (x, y) starts at byte y * stride + x * 4; rows may be padded, so use the returned stride. The
// bytes are copied out before the surface that owns them is destroyed.
std::vector<unsigned char> DrawnPixels(GtkWidget* widget, int* stride) {
    int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int rowBytes = cairo_image_surface_get_stride(surface);
    std::vector<unsigned char> pixels(data, data + size_t(rowBytes) * size_t(h));
    cairo_surface_destroy(surface);
    if (stride) *stride = rowBytes;
    return pixels;
}

GtkWidget* UpDownUpArrow(LWindow* window, int controlId) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), controlId);
    GtkWidget* arrows = view ? FindDescendant(view->Widget(), [](GtkWidget* w) {
        return gtk_style_context_has_class(gtk_widget_get_style_context(w), "updown-arrows") != 0;
    }) : nullptr;
    if (!arrows) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(arrows));
    // The up arrow is recognised by its place alone, as the first child of the arrows' container.
    auto* up = static_cast<GtkWidget*>(children ? children->data : nullptr);
    g_list_free(children);
    return up;
}

GtkWidget* MenuBarSubmenu(GtkWidget* bar, int index) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(bar));
    // An index past the end gives null, as does a negative one, which becomes a huge unsigned
    // number. Freeing the list leaves the item alone, since the bar owns it.
    auto* item = static_cast<GtkWidget*>(g_list_nth_data(children, guint(index)));
    g_list_free(children);
    return item && GTK_IS_MENU_ITEM(item) ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)) : nullptr;
}

std::vector<ShownMenuItem> ShownMenuItems(GtkWidget* menu) {
    std::vector<ShownMenuItem> items;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    // Counts each child, so index and list node stay on the same item.
    int index = 0;
    for (GList* c = children; c; c = c->next, index++) {
        // Cleared on each turn, so an item for which no title is written reads as empty rather
        // than with the previous title.
        char title[260] = "";
        LCocoaMenuImpl::GetItemTitleAtIndex(menu, index, title);
        GtkWidget* item = GTK_WIDGET(c->data);
        items.push_back({title, gtk_widget_get_sensitive(item) != 0,
                         GTK_IS_CHECK_MENU_ITEM(item) && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item))});
    }
    g_list_free(children);
    return items;
}

// The result depends on the time zone of the process. March 2024 is stored as year 124 and month
// 2, and -1 for tm_isdst lets the C library decide whether daylight saving applies on that day.
int64_t LocalSeconds(int year, int month, int day, int hour) {
    struct tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_isdst = -1;
    return int64_t(mktime(&local));
}

namespace {
// One armed answer, owned by g_pendingAnswers until TryAnswer takes it out to run it or
// CancelPendingAnswers deletes it.
struct PendingAnswer {
    std::function<void(GtkWindow*)> answer;
    // A plain function pointer that can carry no captured state, so anything it must know has to
    // be global, as g_modalUnder is.
    GtkWindow* (*current)();
    guint source = 0;
    GtkWindow* armedOver = nullptr;  // a window already shown when the answer was armed
};
// An answer that never came (the window it waits for was rightly never shown) must not
// outlive its test: it holds the test's locals.
std::set<PendingAnswer*> g_pendingAnswers;

// Windows whose answer runs now: an answer that presses a button pumps the loop until
// the window takes the press, and an answer armed meanwhile is for the next window,
// not for this one still on screen.
std::set<GtkWindow*> g_beingAnswered;

// Timer callback that keeps polling until its window is there and mapped, then runs the answer
// once. GLib does not dispatch a source again while it is being dispatched, so loops pumped by the
// answer do not enter it a second time.
gboolean TryAnswer(gpointer data) {
    auto* pending = static_cast<PendingAnswer*>(data);
    GtkWindow* box = pending->current();
    if (!box || box == pending->armedOver || g_beingAnswered.count(box) || !gtk_widget_get_mapped(GTK_WIDGET(box)))
        return G_SOURCE_CONTINUE;
    // Taken out before the answer runs, so that a CancelPendingAnswers called meanwhile cannot
    // delete the object in use.
    g_pendingAnswers.erase(pending);
    g_beingAnswered.insert(box);
    pending->answer(box);
    // The answer may have destroyed the window; here the pointer is only a key and is not
    // followed.
    g_beingAnswered.erase(box);
    delete pending;
    return G_SOURCE_REMOVE;
}

class DropAnswersAtTestEnd : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { CancelPendingAnswers(); }
};
// Runs during static initialisation, before the tests start; the variable exists for that effect
// alone. GoogleTest owns the listener once it is appended.
const bool g_dropAnswersInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new DropAnswersAtTestEnd);
    return true;
}();
}  // namespace

namespace {
// The timer sits in the default main context, so it also fires inside the nested loop of a modal
// window. That is why an answer has to be armed before the call that shows the window and blocks.
void ArmAnswer(GtkWindow* (*current)(), std::function<void(GtkWindow*)> answer, GtkWindow* armedOver) {
    auto* pending = new PendingAnswer{std::move(answer), current};
    pending->armedOver = armedOver;
    g_pendingAnswers.insert(pending);
    pending->source = g_timeout_add(20, TryAnswer, pending);
}
}  // namespace

// With no window to skip, one that is already on screen is answered too.
void AnswerWhenShown(GtkWindow* (*current)(), std::function<void(GtkWindow*)> answer) {
    ArmAnswer(current, std::move(answer), nullptr);
}

// The timer goes first, so it can never fire with freed data. The set is cleared only after the
// loop, which keeps the iteration valid.
void CancelPendingAnswers() {
    for (PendingAnswer* pending : g_pendingAnswers) {
        g_source_remove(pending->source);
        delete pending;
    }
    g_pendingAnswers.clear();
}

namespace {
GtkWindow* CurrentModalGtkWindow() {
    LMacWindowManager* modal = LMacWindowManager::CurrentModal();
    return modal ? modal->GetGtkWindow() : nullptr;
}
}  // namespace

// The answer is for a modal window still to come: one already running when it was armed
// (the editor a test drives from inside) is not it.
void AnswerModalWhenShown(std::function<void(LWindow*)> answer) {
    // The last argument is evaluated now, at arming time. If editor A is modal at this point,
    // polls that find A are passed over, and the answer runs once a dialog B is current.
    ArmAnswer(
        CurrentModalGtkWindow,
        [answer](GtkWindow*) {
            PumpUntilIdle();
            answer(LMacWindowManager::CurrentModal()->GetLWindow());
        },
        CurrentModalGtkWindow());
}

// A single look without waiting; the title must match exactly.
LWindow* ShownModalTitled(const char* title) {
    LMacWindowManager* modal = LMacWindowManager::CurrentModal();
    if (!modal || !modal->GetGtkWindow() || !modal->GetLWindow()->IsVisible()) return nullptr;
    const char* shown = gtk_window_get_title(modal->GetGtkWindow());
    return shown && strcmp(shown, title) == 0 ? modal->GetLWindow() : nullptr;
}

namespace {
// The window the next answer over is not for (one such answer waits at a time).
LWindow* g_modalUnder = nullptr;
GtkWindow* CurrentModalOverGtkWindow() {
    LMacWindowManager* modal = LMacWindowManager::CurrentModal();
    if (!modal || modal->GetLWindow() == g_modalUnder || !modal->GetLWindow()->IsVisible()) return nullptr;
    return modal->GetGtkWindow();
}
}  // namespace

// The window to pass over is named rather than read at arming time, so this can be armed before
// under is shown: polls that find under yield null, and the first other visible modal is answered.
void AnswerModalOver(LWindow* under, std::function<void(LWindow*)> answer) {
    g_modalUnder = under;
    AnswerWhenShown(CurrentModalOverGtkWindow, [answer](GtkWindow*) {
        PumpUntilIdle();
        answer(LMacWindowManager::CurrentModal()->GetLWindow());
    });
}

// The property must be of string type. g_object_get returns a copy, which is freed here; an unset
// property reads as empty.
std::string StringProperty(GtkWindow* window, const char* name) {
    gchar* text = nullptr;
    g_object_get(window, name, &text, nullptr);
    std::string value = text ? text : "";
    g_free(text);
    return value;
}

// Reads the runs of the finished layout, so it reports the fonts Pango really chose, fallbacks
// included. The set sorts them and drops duplicates: runs in Sans, Arial and Sans give
// "Arial,Sans".
std::string ButtonFontFamilies(LWindow* window, int controlId) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), controlId);
    if (!view || view->Kind() != LCocoaViewKind::Button) return "";
    GtkWidget* label = static_cast<LCocoaButtonImpl*>(view)->Label();
    if (!GTK_IS_LABEL(label)) return "";
    PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(label));
    std::set<std::string> families;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        // Pango marks the end of each line with a null run. In a do-while loop, continue goes to
        // the condition, so the iterator still advances.
        if (!run) continue;
        PangoFontDescription* d = pango_font_describe(run->item->analysis.font);
        families.insert(pango_font_description_get_family(d));
        pango_font_description_free(d);
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    std::string all;
    for (const std::string& f : families) all += (all.empty() ? "" : ",") + f;
    return all;
}

void ReadyDialog::OnInit() {
    if (init) init(this);
}

// Lets the window settle before inspect looks at it, then ends the dialog so that the modal run in
// RunReadyDialog can return without any input.
void ReadyDialog::OnWindowReady() {
    PumpUntilIdle();
    if (inspect) inspect(this);
    EndDialog(kCommandOK);
}

void RunReadyDialog(ReadyDialog& dialog, int widthPt, int heightPt) {
    float s = dialog.GetBackingScale();
    // A failed assertion returns from this function only, so the caller goes on with a dialog that
    // never ran.
    ASSERT_TRUE(dialog.CreateCocoaWindow(int(widthPt * s), int(heightPt * s), kWindowStyleTitled | kWindowStyleClosable,
                                         false, 0));
    dialog.RunModal(nullptr, kPlacementCentreOnScreen);
}
bool MovePointer(LWindow* window, int xPt, int yPt) {
    GtkWindow* gtkWindow = GtkWindowOf(window);
    if (!WaitUntilMapped(gtkWindow) || !MovePointerTo(gtkWindow, xPt, yPt)) return false;
    XFlush(XDisplayOf(gtkWindow));
    PumpUntilIdle();
    return true;
}

// Each press and release pair follows the last without a pause, so a count of 2 falls within the
// double-click time. The server stamps the held modifiers on each button event, so the keys go
// down before the first press and come up after the last release. Only Shift, Control and Super
// are known here.
bool ClickAt(LWindow* window, int xPt, int yPt, unsigned button, int count, unsigned modifiers) {
    if (!MovePointer(window, xPt, yPt)) return false;
    Display* display = XDisplayOf(GtkWindowOf(window));
    const struct {
        unsigned mask;
        KeySym key;
    } held[] = {{GDK_SHIFT_MASK, XK_Shift_L}, {GDK_CONTROL_MASK, XK_Control_L}, {GDK_SUPER_MASK, XK_Super_L}};
    for (const auto& h : held)
        if (modifiers & h.mask) FakeKey(display, h.key, true);
    for (int i = 0; i < count; i++) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    for (const auto& h : held)
        if (modifiers & h.mask) FakeKey(display, h.key, false);
    XFlush(display);
    PumpUntilIdle();
    return true;
}
}  // namespace windowtest
