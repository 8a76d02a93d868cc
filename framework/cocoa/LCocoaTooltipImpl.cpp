/*
 * Shows a tool tip in a pop-up window of its own, placed in screen points whose y grows upwards
 * from the main screen's bottom edge. The Move methods choose an anchor and a place, UpdateTooltip
 * turns them into the window's position and size, and Show maps the window and starts the hide
 * timer. Text and a visible parent must be set before a tip can be placed and shown. The timer, a
 * mouse press, and the parent's or control's end lead to Hide, which also takes the tip off the
 * shared list of shown tips.
 */
#include "framework/cocoa/LCocoaTooltipImpl.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaTooltipView.h"
#include "framework/cocoa/LMacWindowManager.h"

namespace {
int g_hideDelayMs = 10000;
// Borrowed pointers: Show adds a tip and Hide removes it. The destructor hides first, so no freed
// tip stays in the list.
std::vector<LCocoaTooltipImpl*> g_shown;

float MainScreenHeight() {
    // The height is what flips y between GTK and screen points; without a display it is 0.
    LTipScreen main;
    return LCocoaTooltipImpl::GetScreens(&main, 1) > 0 ? main.frame.height : 0;
}
}  // namespace

// Fills in at most capacity screens and returns how many. The main screen comes first, and callers
// rely on that when they read screens[0].
int LCocoaTooltipImpl::GetScreens(LTipScreen* screens, int capacity) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || capacity <= 0) return 0;
    int count = gdk_display_get_n_monitors(display);
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    // Some displays name no primary monitor, and then the first one takes that role.
    if (!primary && count > 0) primary = gdk_display_get_monitor(display, 0);
    if (!primary) return 0;
    GdkRectangle mainArea;
    gdk_monitor_get_geometry(primary, &mainArea);
    // Global coordinates start at the main screen's top left corner.
    auto toScreen = [&](GdkMonitor* m) {
        GdkRectangle g;
        gdk_monitor_get_geometry(m, &g);
        LTipScreen s;
        // y is the distance from the main screen's bottom edge up to this screen's bottom edge.
        // With a main screen 1080 high, the main screen itself gets 0, and one 1200 high with its
        // top level with it gets 1080 - 1200 = -120.
        s.frame = {float(g.x - mainArea.x), float(mainArea.height - (g.y - mainArea.y + g.height)), float(g.width),
                   float(g.height)};
        s.scale = float(std::max(1, gdk_monitor_get_scale_factor(m)));
        return s;
    };
    int n = 0;
    screens[n++] = toScreen(primary);
    for (int i = 0; i < count && n < capacity; ++i) {
        GdkMonitor* m = gdk_display_get_monitor(display, i);
        // The main screen is already at index 0 and must not appear twice.
        if (m != primary) screens[n++] = toScreen(m);
    }
    return n;
}

LCocoaTooltipImpl::LCocoaTooltipImpl(const char* utf8Text, bool bubble)
    : m_view(new LCocoaTooltipView(bubble)), m_panel(GTK_WINDOW(gtk_window_new(GTK_WINDOW_POPUP))) {
    // GTK holds its own reference to a toplevel window; this one keeps m_panel valid from
    // gtk_widget_destroy to the final unref.
    g_object_ref_sink(m_panel);
    gtk_window_set_type_hint(m_panel, GDK_WINDOW_TYPE_HINT_TOOLTIP);
    gtk_window_set_accept_focus(m_panel, FALSE);
    gtk_window_set_focus_on_map(m_panel, FALSE);
    gtk_window_set_resizable(m_panel, FALSE);
    // Keeps the theme from painting a background, which is left to OnDraw.
    gtk_widget_set_app_paintable(GTK_WIDGET(m_panel), TRUE);
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(m_panel));
    // Round corners and the arrow need a transparent background where one shows.
    GdkVisual* rgba = screen && gdk_screen_is_composited(screen) ? gdk_screen_get_rgba_visual(screen) : nullptr;
    // A visual only takes effect before the window is realized, so it is chosen here.
    if (rgba) gtk_widget_set_visual(GTK_WIDGET(m_panel), rgba);
    // Without an alpha channel the window itself is cut to the tip's outline in UpdateTooltip.
    m_shaped = !rgba;
    g_signal_connect(m_panel, "draw", G_CALLBACK(OnDraw), this);
    // Clicks and the pointer go through the tip to whatever lies under it. Given to the
    // toolkit, the input shape holds for every window it makes for the panel; set on the
    // X window behind its back it did not hold, and a tip shown under the pointer took
    // the pointer's focus from its own window, which then hid the tip at once.
    cairo_region_t* none = cairo_region_create();
    gtk_widget_input_shape_combine_region(GTK_WIDGET(m_panel), none);
    cairo_region_destroy(none);
    // Goes straight to the view: there is no anchor yet to place the tip at.
    m_view->SetText(utf8Text);
}

LCocoaTooltipImpl::~LCocoaTooltipImpl() {
    // The timer, the parent's handlers, the weak reference to the control and the draw handler
    // carry this pointer, so they are undone before the panel is destroyed. The view goes last
    // because OnDraw uses it.
    Hide();
    SetParentWindow(nullptr);
    ForgetControl();
    g_signal_handlers_disconnect_by_data(m_panel, this);
    gtk_widget_destroy(GTK_WIDGET(m_panel));
    g_object_unref(m_panel);
    delete m_view;
}

int LCocoaTooltipImpl::OnDraw(GtkWidget* widget, void* cr, void* self) {
    cairo_t* c = static_cast<cairo_t*>(cr);
    cairo_save(c);
    // SOURCE writes the transparent colour over the old pixels; the default operator would blend
    // it in and leave them as they were.
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(c, 1, 1, 1, 0);
    cairo_paint(c);
    cairo_restore(c);
    static_cast<LCocoaTooltipImpl*>(self)->m_view->Draw(c, float(gtk_widget_get_allocated_width(widget)),
                                                         float(gtk_widget_get_allocated_height(widget)));
    // TRUE ends the signal here, so GTK draws nothing over the tip.
    return TRUE;
}

void LCocoaTooltipImpl::SetParentWindow(GtkWindow* parent) {
    if (parent == m_parent) return;
    // A finalized parent has set m_parent to null through the weak pointer and taken its handlers
    // along, so the ids left over are only zeroed below.
    if (m_parent && m_parentHandler) g_signal_handler_disconnect(m_parent, m_parentHandler);
    if (m_parent && m_parentUnmapHandler) g_signal_handler_disconnect(m_parent, m_parentUnmapHandler);
    if (m_parent && m_parentMoveHandler) g_signal_handler_disconnect(m_parent, m_parentMoveHandler);
    // The weak pointer is tied to the address of m_parent. Left on the old parent, it would clear
    // the new one when the old window ends.
    if (m_parent) g_object_remove_weak_pointer(G_OBJECT(m_parent), reinterpret_cast<void**>(&m_parent));
    m_parentHandler = m_parentUnmapHandler = m_parentMoveHandler = 0;
    m_parent = parent;
    gtk_window_set_transient_for(m_panel, parent);
    if (parent) {
        g_object_add_weak_pointer(G_OBJECT(parent), reinterpret_cast<void**>(&m_parent));
        m_parentHandler = g_signal_connect(parent, "notify::is-active", G_CALLBACK(OnParentActiveChanged), this);
        // A pop-up is no child of its parent for X: it would stay where the window was.
        m_parentUnmapHandler = g_signal_connect(parent, "unmap", G_CALLBACK(OnParentUnmapped), this);
        // Nor does it move with it: a window the window manager places (or the user
        // drags) after the tip showed takes the tip along to its control.
        m_parentMoveHandler = g_signal_connect(parent, "configure-event", G_CALLBACK(OnParentMoved), this);
    }
}

void LCocoaTooltipImpl::OnParentUnmapped(void*, void* self) { static_cast<LCocoaTooltipImpl*>(self)->Hide(); }

int LCocoaTooltipImpl::OnParentMoved(void*, void*, void* self) {
    LCocoaTooltipImpl* tip = static_cast<LCocoaTooltipImpl*>(self);
    // Calls with the same control, so only the position is worked out again.
    if (tip->m_isShown && tip->m_control) tip->MoveToControl(tip->m_control);
    // FALSE lets the window handle its own configure event.
    return FALSE;
}

void LCocoaTooltipImpl::OnParentActiveChanged(void* object, void*, void* self) {
    // The property notifies on gaining and on losing activity, and only the loss hides the tip.
    if (!gtk_window_is_active(GTK_WINDOW(object))) static_cast<LCocoaTooltipImpl*>(self)->Hide();
}

void LCocoaTooltipImpl::SetText(const char* utf8) {
    // The same text again costs no new layout and leaves the tip where it is.
    if (utf8 && m_view->HasText() && strcmp(utf8, m_view->GetText()) == 0) return;
    m_view->SetText(utf8);
    float w, h;
    m_view->GetSize(&w, &h);
    // A view without any extent has nothing to place, so the panel keeps its last position and
    // size.
    if (w >= 1 && h >= 1) UpdateTooltip();
}

void LCocoaTooltipImpl::UpdateTooltip() {
    m_view->SetArrowSide(m_view->IsBubble() ? LTooltipArrowSideFor(m_place) : 0);
    float w, h;
    m_view->GetSize(&w, &h);
    float dx, dy;
    LTooltipPlaceOffset(m_place, w, h, &dx, &dy);
    // The tip's lower left corner, with y up. On a main screen 1080 high, y 500 and a height of 30
    // put the top edge at 1080 - 530 = 550 for GTK.
    const float x = m_anchorX + dx, y = m_anchorY + dy;
    // Rounded up so that a width of 80.2 gets 81 pixels and no edge is cut off; at least 1, since
    // a window can't have size 0.
    const int width = std::max(1, int(std::ceil(w))), height = std::max(1, int(std::ceil(h)));
    // Screen points with y up to the toolkit's y down.
    gtk_window_move(m_panel, int(std::lround(x)), int(std::lround(MainScreenHeight() - (y + h))));
    gtk_window_resize(m_panel, width, height);
    // A window that isn't resizable takes its size from the request, so the resize alone would not
    // hold.
    gtk_widget_set_size_request(GTK_WIDGET(m_panel), width, height);
    if (m_shaped) ShapeToOutline(width, height);
    gtk_widget_queue_draw(GTK_WIDGET(m_panel));
}

// Draws the view into a mask of one bit per pixel and makes the set pixels the window's shape. The
// mask depends on size, text and arrow, so it is made again at each update.
void LCocoaTooltipImpl::ShapeToOutline(int width, int height) {
    // What the view paints is the window; the rest is no part of it.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
    cairo_t* c = cairo_create(mask);
    m_view->Draw(c, float(width), float(height));
    cairo_destroy(c);
    cairo_region_t* region = gdk_cairo_region_create_from_surface(mask);
    gtk_widget_shape_combine_region(GTK_WIDGET(m_panel), region);
    cairo_region_destroy(region);
    cairo_surface_destroy(mask);
}

namespace {
LTooltipShape ShapeOf(const LCocoaTooltipView& view) {
    LTooltipShape shape;
    view.SizeTextContainer(&shape.width, &shape.height);
    shape.arrow = view.GetArrowSize();
    return shape;
}
}  // namespace

bool LCocoaTooltipImpl::GetParentFrame(float mainHeight, LTipRect* frame) const {
    GdkWindow* window = m_parent ? gtk_widget_get_window(GTK_WIDGET(m_parent)) : nullptr;
    // An unrealized parent has no frame; the callers then place the tip by the screen alone.
    if (!window) return false;
    // The frame the window manager draws round it, title bar included.
    GdkRectangle r;
    gdk_window_get_frame_extents(window, &r);
    *frame = {float(r.x), mainHeight - float(r.y + r.height), float(r.width), float(r.height)};
    return true;
}

void LCocoaTooltipImpl::MoveToScreenPoint(float x, float y) {
    // An empty tip keeps its old anchor and place.
    if (!m_view->HasText()) return;
    m_anchorX = x;
    m_anchorY = y;
    LTipScreen main;
    if (GetScreens(&main, 1) > 0) {
        LTipRect frame;
        bool inWindow = GetParentFrame(main.frame.height, &frame);
        // The current place goes in as well as coming out, so the choice can take account of where
        // the tip is now.
        m_place = LTooltipChoosePlaceAtPoint(ShapeOf(*m_view), x, y, m_place, main.frame, inWindow ? &frame : nullptr);
    }
    UpdateTooltip();
}

void LCocoaTooltipImpl::MoveToScreenPixel(int x, int y) {
    LTipScreen screens[8];
    int count = GetScreens(screens, 8);
    // The pixel is converted as a rectangle of 1 by 1, whose corner then serves as the point.
    LTipRect r = LCocoaPixelRectToScreenRect({float(x), float(y), 1, 1}, screens, count);
    MoveToScreenPoint(r.x, r.y);
}

void LCocoaTooltipImpl::ForgetControl() {
    // Only valid while the control lives, which holds because OnControlDestroyed sets m_control to
    // null.
    if (m_control) g_object_weak_unref(G_OBJECT(m_control), reinterpret_cast<GWeakNotify>(OnControlDestroyed), this);
    m_control = nullptr;
}

void LCocoaTooltipImpl::OnControlDestroyed(void* self, void*) {
    LCocoaTooltipImpl* tip = static_cast<LCocoaTooltipImpl*>(self);
    // The weak reference is used up once it has fired, so it must not be removed again.
    tip->m_control = nullptr;
    tip->Hide();
}

void LCocoaTooltipImpl::MoveToControl(GtkWidget* control) {
    if (!m_view->HasText() || !control) return;
    // Takes one weak reference per control. OnParentMoved calls this repeatedly with the same
    // control, and ForgetControl would undo only one of several.
    if (control != m_control) {
        ForgetControl();
        m_control = control;
        g_object_weak_ref(G_OBJECT(control), reinterpret_cast<GWeakNotify>(OnControlDestroyed), this);
    }
    GtkWidget* top = gtk_widget_get_toplevel(control);
    GdkWindow* topWindow = gtk_widget_get_window(top);
    int ox = 0, oy = 0, cx = 0, cy = 0;
    // The control's place on the screen is the origin of its toplevel's window plus its offset
    // inside that window.
    if (topWindow) gdk_window_get_origin(topWindow, &ox, &oy);
    gtk_widget_translate_coordinates(control, top, 0, 0, &cx, &cy);
    LTipScreen screens[8];
    int count = GetScreens(screens, 8);
    if (count == 0) return;
    const float mainHeight = screens[0].frame.height;
    const float w = float(gtk_widget_get_allocated_width(control)), h = float(gtk_widget_get_allocated_height(control));
    // GTK gives the top edge with y down, the rectangle wants the bottom edge with y up: on a main
    // screen 1080 high, a control 20 high at 200 gets 1080 - 200 - 20 = 860.
    LTipRect q{float(ox + cx), mainHeight - float(oy + cy) - h, w, h};
    LTipRect frame;
    bool inWindow = GetParentFrame(mainHeight, &frame);
    LTooltipPlacement p =
        LTooltipChoosePlaceAtControl(ShapeOf(*m_view), q, screens[0].frame, inWindow ? &frame : nullptr);
    m_anchorX = p.anchorX;
    m_anchorY = p.anchorY;
    m_place = p.place;
    UpdateTooltip();
}

void LCocoaTooltipImpl::Show() {
    if (!m_parent || !gtk_widget_get_visible(GTK_WIDGET(m_parent))) return;
    // Another window's modal run (or an alert) owns the user's attention.
    LMacWindowManager* parentManager = LMacWindowManager::FromGtkWindow(m_parent);
    bool floatingPanel = parentManager && parentManager->GetWindowImpl()->IsPanel();
    // A panel's tips show even while another window is modal; those of other windows have to pass
    // both tests.
    if (!floatingPanel) {
        LMacWindowManager* modal = LMacWindowManager::CurrentModal();
        if (modal && !LMacWindowManager::TakesInputDuringModalRun(m_parent)) return;
        GtkWindow* box = LCocoaCurrentMessageBox();
        // The message box's own tips may still show.
        if (box && box != m_parent) return;
    }
    // Showing a visible tip again restarts its delay; the old timer would otherwise hide it early.
    StopTimer();
    // A negative delay would turn into a huge unsigned one: -1 would keep the tip for about 49
    // days. As 0 it hides the tip as soon as the main loop comes round.
    m_timer = g_timeout_add(guint(std::max(0, g_hideDelayMs)), reinterpret_cast<GSourceFunc>(OnTimer), this);
    gtk_widget_show(GTK_WIDGET(m_panel));
    if (GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(m_panel))) gdk_window_raise(w);
    m_isShown = true;
    // Repeated calls must not list the tip twice.
    if (std::find(g_shown.begin(), g_shown.end(), this) == g_shown.end()) g_shown.push_back(this);
}

// Can be called at any time, also for a tip that isn't shown: each step then finds nothing to
// undo.
void LCocoaTooltipImpl::Hide() {
    m_isShown = false;
    StopTimer();
    gtk_widget_hide(GTK_WIDGET(m_panel));
    // The X window goes with it; the next Show makes a new one.
    gtk_widget_unrealize(GTK_WIDGET(m_panel));
    g_shown.erase(std::remove(g_shown.begin(), g_shown.end(), this), g_shown.end());
}

void LCocoaTooltipImpl::StopTimer() {
    if (m_timer) g_source_remove(m_timer);
    m_timer = 0;
}

int LCocoaTooltipImpl::OnTimer(void* self) {
    LCocoaTooltipImpl* tip = static_cast<LCocoaTooltipImpl*>(self);
    // Cleared first, so that StopTimer inside Hide doesn't remove the source now running; the
    // return value ends it.
    tip->m_timer = 0;
    tip->Hide();
    return G_SOURCE_REMOVE;
}

void LCocoaTooltipImpl::HideAllOnMousePress() {
    // Hide erases from g_shown, which would upset a loop over the list itself, so a copy is
    // walked.
    std::vector<LCocoaTooltipImpl*> shown = g_shown;
    for (LCocoaTooltipImpl* tip : shown) tip->Hide();
}

void LCocoaTooltipImpl::HideAllForModalRun() {
    HideAllOnMousePress();
    // The toolkit asks again what the pointer rests on: a window without input says
    // nothing (Install), so its tool tip goes and a pending one never shows.
    if (GdkDisplay* display = gdk_display_get_default()) gtk_tooltip_trigger_tooltip_query(display);
}

namespace {
gboolean QueryTooltipWhereInputGoes(GtkWidget* widget, int x, int y, gboolean keyboard, GtkTooltip* tooltip) {
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    GtkWindow* window = top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
    GtkWindow* box = LCocoaCurrentMessageBox();
    // While a message box is up only its own widgets may answer. A widget outside any window has a
    // null window here and is refused as well.
    if ((box && window != box) || !LMacWindowManager::TakesInputDuringModalRun(window)) return FALSE;
    gboolean shown = FALSE;
    // Hands the query to the handler GTK had before, which decides as usual whether there is a
    // tip.
    g_signal_chain_from_overridden_handler(widget, x, y, keyboard, tooltip, &shown);
    return shown;
}
}  // namespace

void LCocoaTooltipImpl::Install() {
    // GLib accepts one override of a signal per type, so later calls must not repeat it.
    static bool installed = false;
    if (installed) return;
    installed = true;
    g_signal_override_class_handler("query-tooltip", GTK_TYPE_WIDGET, G_CALLBACK(QueryTooltipWhereInputGoes));
}

// Counts from the next Show on; a timer already running keeps its delay.
void LCocoaTooltipImpl::SetHideDelayMs(int ms) { g_hideDelayMs = ms; }
