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
#include "framework/gui/LWindow.h"
#include "support/SourceDir.h"

namespace windowtest {

namespace {
LMacWindowManager* ManagerOf(LWindow* window) {
    return window ? static_cast<LMacWindowManager*>(window->GetWindowManager()) : nullptr;
}

gint64 NowMs() { return g_get_monotonic_time() / 1000; }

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

void PumpUntilIdle() {
    for (int round = 0; round < 3; round++) {
        gdk_display_sync(gdk_display_get_default());
        DrainPending();
        g_usleep(5000);
        DrainPending();
    }
}

void PumpFor(int ms) {
    gint64 end = NowMs() + ms;
    while (NowMs() < end) {
        if (!LMainLoopIterate(false)) g_usleep(1000);
    }
}

bool PumpUntil(const std::function<bool()>& condition, int ms) {
    gint64 end = NowMs() + ms;
    while (!condition()) {
        if (NowMs() >= end) return false;
        if (!LMainLoopIterate(false)) g_usleep(1000);
    }
    return true;
}

bool PumpUntilChooserTakes(const std::function<void()>& request, const std::function<bool()>& taken, int ms) {
    gint64 end = NowMs() + ms;
    for (;;) {
        request();
        gint64 left = end - NowMs();
        if (PumpUntil(taken, int(left < 3000 ? (left > 0 ? left : 0) : 3000))) return true;
        if (NowMs() >= end) return false;
    }
}

namespace {
// Synthesised input only reaches a window the X server shows.
bool WaitUntilMapped(GtkWindow* window) {
    return window && PumpUntil([window] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }, 2000) &&
           (PumpUntilIdle(), true);
}
}  // namespace

namespace {
// Input goes through the X server's own input path (XTest), as a user's would: the
// pointer moves to the point, and the key goes to the window under it.
bool MovePointerTo(GtkWindow* window, int x, int y) {
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    int scale = gdk_window_get_scale_factor(gdkWindow);
    int rootX = 0, rootY = 0;
    gdk_window_get_root_coords(gdkWindow, x, y, &rootX, &rootY);
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdkWindow));
    return XTestFakeMotionEvent(display, -1, rootX * scale, rootY * scale, CurrentTime);
}

Display* XDisplayOf(GtkWindow* window) { return GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(GTK_WIDGET(window))); }

void FakeKey(Display* display, KeySym keysym, bool press) {
    KeyCode code = XKeysymToKeycode(display, keysym);
    if (code) XTestFakeKeyEvent(display, code, press, CurrentTime);
}
}  // namespace

bool SendKey(LWindow* window, unsigned keyval, unsigned modifiers) {
    return SendKeyTo(GtkWindowOf(window), keyval, modifiers);
}

bool SendKeyTo(GtkWindow* gtkWindow, unsigned keyval, unsigned modifiers) {
    if (!WaitUntilMapped(gtkWindow)) return false;
    int w, h;
    gtk_window_get_size(gtkWindow, &w, &h);
    if (!MovePointerTo(gtkWindow, w / 2, h / 2)) return false;
    Display* display = XDisplayOf(gtkWindow);
    XSetInputFocus(display, GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(gtkWindow))), RevertToPointerRoot,
                   CurrentTime);
    if (modifiers & GDK_SHIFT_MASK) FakeKey(display, XK_Shift_L, true);
    if (modifiers & GDK_CONTROL_MASK) FakeKey(display, XK_Control_L, true);
    if (modifiers & GDK_MOD1_MASK) FakeKey(display, XK_Alt_L, true);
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

namespace {
// The mapped window of widget and the middle of widget in it; null when not mapped.
GtkWindow* WidgetMiddle(GtkWidget* widget, int* x, int* y) {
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
    XTestFakeButtonEvent(display, unsigned(button), True, CurrentTime);
    XTestFakeButtonEvent(display, unsigned(button), False, CurrentTime);
    XFlush(display);
    PumpUntilIdle();
    return true;
}

bool HoverAndClickWidget(GtkWidget* widget) {
    int x = 0, y = 0;
    GtkWindow* gtkWindow = WidgetMiddle(widget, &x, &y);
    if (!gtkWindow || !MovePointerTo(gtkWindow, x - 2, y)) return false;
    PumpUntilIdle();
    if (!MovePointerTo(gtkWindow, x, y)) return false;
    PumpUntilIdle();
    return ClickWidget(widget);
}

bool HoldPointerButton(LWindow* window, bool down) {
    GtkWindow* gtkWindow = GtkWindowOf(window);
    if (!WaitUntilMapped(gtkWindow)) return false;
    Display* display = XDisplayOf(gtkWindow);
    XTestFakeButtonEvent(display, 1, down, CurrentTime);
    XFlush(display);
    PumpUntilIdle();
    return true;
}

bool TypeWherePointerIs(LWindow* window, const char* letters) {
    GtkWindow* gtkWindow = GtkWindowOf(window);
    if (!WaitUntilMapped(gtkWindow)) return false;
    Display* display = XDisplayOf(gtkWindow);
    XSetInputFocus(display, GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(gtkWindow))), RevertToPointerRoot,
                   CurrentTime);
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
    for (int i = 0; i < image->width * image->height && blank; i++)
        if (image->pixels[i] >> 24) blank = false;
    XFree(image);
    return blank;
}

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

std::vector<ShownMenuItem> ShownMenuItems(GtkWidget* menu) {
    std::vector<ShownMenuItem> items;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    int index = 0;
    for (GList* c = children; c; c = c->next, index++) {
        char title[260] = "";
        LCocoaMenuImpl::GetItemTitleAtIndex(menu, index, title);
        GtkWidget* item = GTK_WIDGET(c->data);
        items.push_back({title, gtk_widget_get_sensitive(item) != 0,
                         GTK_IS_CHECK_MENU_ITEM(item) && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item))});
    }
    g_list_free(children);
    return items;
}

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
struct PendingAnswer {
    std::function<void(GtkWindow*)> answer;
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

gboolean TryAnswer(gpointer data) {
    auto* pending = static_cast<PendingAnswer*>(data);
    GtkWindow* box = pending->current();
    if (!box || box == pending->armedOver || g_beingAnswered.count(box) || !gtk_widget_get_mapped(GTK_WIDGET(box)))
        return G_SOURCE_CONTINUE;
    g_pendingAnswers.erase(pending);
    g_beingAnswered.insert(box);
    pending->answer(box);
    g_beingAnswered.erase(box);
    delete pending;
    return G_SOURCE_REMOVE;
}

class DropAnswersAtTestEnd : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { CancelPendingAnswers(); }
};
const bool g_dropAnswersInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new DropAnswersAtTestEnd);
    return true;
}();
}  // namespace

namespace {
void ArmAnswer(GtkWindow* (*current)(), std::function<void(GtkWindow*)> answer, GtkWindow* armedOver) {
    auto* pending = new PendingAnswer{std::move(answer), current};
    pending->armedOver = armedOver;
    g_pendingAnswers.insert(pending);
    pending->source = g_timeout_add(20, TryAnswer, pending);
}
}  // namespace

void AnswerWhenShown(GtkWindow* (*current)(), std::function<void(GtkWindow*)> answer) {
    ArmAnswer(current, std::move(answer), nullptr);
}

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
    ArmAnswer(
        CurrentModalGtkWindow,
        [answer](GtkWindow*) {
            PumpUntilIdle();
            answer(LMacWindowManager::CurrentModal()->GetLWindow());
        },
        CurrentModalGtkWindow());
}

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

void AnswerModalOver(LWindow* under, std::function<void(LWindow*)> answer) {
    g_modalUnder = under;
    AnswerWhenShown(CurrentModalOverGtkWindow, [answer](GtkWindow*) {
        PumpUntilIdle();
        answer(LMacWindowManager::CurrentModal()->GetLWindow());
    });
}

std::string StringProperty(GtkWindow* window, const char* name) {
    gchar* text = nullptr;
    g_object_get(window, name, &text, nullptr);
    std::string value = text ? text : "";
    g_free(text);
    return value;
}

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

testing::AssertionResult MatchesGolden(LWindow* window, const std::string& name, int channelTolerance,
                                       double maxDifferentFraction) {
    return MatchesGolden(GtkWindowOf(window), name, channelTolerance, maxDifferentFraction);
}

namespace {
testing::AssertionResult CompareWithGolden(GdkPixbuf* actual, const std::string& name, int channelTolerance,
                                           double maxDifferentFraction);
}  // namespace

testing::AssertionResult MatchesGolden(GtkWindow* gtkWindow, const std::string& name, int channelTolerance,
                                       double maxDifferentFraction) {
    GdkWindow* gdkWindow = gtkWindow ? gtk_widget_get_window(GTK_WIDGET(gtkWindow)) : nullptr;
    if (!gdkWindow) return testing::AssertionFailure() << "the window is not on screen";
    return MatchesGolden(gdkWindow, name, channelTolerance, maxDifferentFraction);
}

testing::AssertionResult MatchesGoldenX11(unsigned long xid, const std::string& name, int channelTolerance,
                                          double maxDifferentFraction) {
    GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), xid);
    if (!foreign) return testing::AssertionFailure() << "no X window " << xid;
    testing::AssertionResult r = MatchesGolden(foreign, name, channelTolerance, maxDifferentFraction);
    g_object_unref(foreign);
    return r;
}

testing::AssertionResult MatchesGolden(GdkWindow* gdkWindow, const std::string& name, int channelTolerance,
                                       double maxDifferentFraction) {
    PumpUntilIdle();
    int scale = gdk_window_get_scale_factor(gdkWindow);
    GdkPixbuf* actual = gdk_pixbuf_get_from_window(gdkWindow, 0, 0, gdk_window_get_width(gdkWindow),
                                                   gdk_window_get_height(gdkWindow));
    if (!actual) return testing::AssertionFailure() << "could not read the window from the X server";
    if (gdk_pixbuf_get_width(actual) != gdk_window_get_width(gdkWindow) * scale && scale > 1) {
        g_object_unref(actual);
        return testing::AssertionFailure() << "the picture is not in device pixels";
    }
    return CompareWithGolden(actual, name, channelTolerance, maxDifferentFraction);
}

testing::AssertionResult MatchesGoldenOnScreen(LWindow* window, const std::string& name, int channelTolerance,
                                               double maxDifferentFraction) {
    GtkWindow* gtkWindow = GtkWindowOf(window);
    GdkWindow* gdkWindow = gtkWindow ? gtk_widget_get_window(GTK_WIDGET(gtkWindow)) : nullptr;
    if (!gdkWindow) return testing::AssertionFailure() << "the window is not on screen";
    PumpUntilIdle();
    // The screen's pixels where the window is: menus open over it are in the picture.
    int x = 0, y = 0;
    gdk_window_get_origin(gdkWindow, &x, &y);
    GdkPixbuf* actual = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y,
                                                   gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow));
    if (!actual) return testing::AssertionFailure() << "could not read the screen from the X server";
    return CompareWithGolden(actual, name, channelTolerance, maxDifferentFraction);
}

namespace {
// Takes actual over.
testing::AssertionResult CompareWithGolden(GdkPixbuf* actual, const std::string& name, int channelTolerance,
                                           double maxDifferentFraction) {
    std::string golden = testsupport::SourceDir() + "/tests/framework/cocoa/golden/" + name + ".png";
    const char* update = getenv("ORVANTA_UPDATE_GOLDEN");
    if (update && *update == '1') {
        gdk_pixbuf_save(actual, golden.c_str(), "png", nullptr, "compression", "9", nullptr);
        g_object_unref(actual);
        return testing::AssertionSuccess() << "golden written";
    }
    GdkPixbuf* expected = gdk_pixbuf_new_from_file(golden.c_str(), nullptr);
    std::string actualPath = name + "-actual.png";
    std::string diffPath = name + "-diff.png";
    auto keep = [&](GdkPixbuf* diff) {
        gdk_pixbuf_save(actual, actualPath.c_str(), "png", nullptr, nullptr);
        if (diff) gdk_pixbuf_save(diff, diffPath.c_str(), "png", nullptr, nullptr);
    };
    if (!expected) {
        keep(nullptr);
        g_object_unref(actual);
        return testing::AssertionFailure() << "no golden " << golden << "; actual kept in " << actualPath;
    }
    int w = gdk_pixbuf_get_width(actual), h = gdk_pixbuf_get_height(actual);
    if (w != gdk_pixbuf_get_width(expected) || h != gdk_pixbuf_get_height(expected)) {
        keep(nullptr);
        testing::AssertionResult r = testing::AssertionFailure()
                                     << "size " << w << "x" << h << " differs from the golden "
                                     << gdk_pixbuf_get_width(expected) << "x" << gdk_pixbuf_get_height(expected)
                                     << "; actual kept in " << actualPath;
        g_object_unref(actual);
        g_object_unref(expected);
        return r;
    }
    GdkPixbuf* diff = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
    gdk_pixbuf_fill(diff, 0xffffffff);
    long differing = 0;
    int na = gdk_pixbuf_get_n_channels(actual), ne = gdk_pixbuf_get_n_channels(expected);
    for (int y = 0; y < h; y++) {
        const guchar* a = gdk_pixbuf_get_pixels(actual) + y * gdk_pixbuf_get_rowstride(actual);
        const guchar* e = gdk_pixbuf_get_pixels(expected) + y * gdk_pixbuf_get_rowstride(expected);
        guchar* d = gdk_pixbuf_get_pixels(diff) + y * gdk_pixbuf_get_rowstride(diff);
        for (int x = 0; x < w; x++) {
            int worst = 0;
            for (int c = 0; c < 3; c++) worst = std::max(worst, std::abs(int(a[x * na + c]) - int(e[x * ne + c])));
            if (worst > channelTolerance) {
                differing++;
                d[x * 3] = 255;
                d[x * 3 + 1] = d[x * 3 + 2] = 0;
            }
        }
    }
    double fraction = double(differing) / (double(w) * h);
    testing::AssertionResult r = testing::AssertionSuccess();
    if (fraction > maxDifferentFraction) {
        keep(diff);
        r = testing::AssertionFailure() << differing << " of " << w * h << " pixels differ from " << golden
                                        << "; kept " << actualPath << " and " << diffPath;
    }
    g_object_unref(diff);
    g_object_unref(actual);
    g_object_unref(expected);
    return r;
}
}  // namespace

void ReadyDialog::OnInit() {
    if (init) init(this);
}

void ReadyDialog::OnWindowReady() {
    PumpUntilIdle();
    if (inspect) inspect(this);
    EndDialog(kCommandOK);
}

void RunReadyDialog(ReadyDialog& dialog, int widthPt, int heightPt) {
    float s = dialog.GetBackingScale();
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
