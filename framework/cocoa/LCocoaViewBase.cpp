/*
 * Turns GTK signals into the framework's own mouse, key and drop calls. The constructor connects
 * static handlers with the view as user data; each one fills an LMouseEvent or LKey and passes it
 * to a Handle method, whose result mostly tells GTK whether the event was consumed. Mouse
 * positions become pixels relative to the visible origin, drop positions pixels relative to the
 * window. Click counting, key repeat and the pointer grab keep state in the view between events.
 * Drop and background signals are connected only once a target or painter is set.
 */
#include "framework/cocoa/LCocoaViewBase.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "framework/cocoa/LCocoaKeyboard.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LKeyboard.h"
#include "framework/cocoa/LPromisedFileDrop.h"
#include "framework/gui/LDropTarget.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowBackgroundPainter.h"
#include "framework/platform/LRGBColor.h"

namespace {

// These keys go to HandleModifiersChanged in DispatchKey and do not become key-down or key-up
// calls.
bool IsModifierKeyval(guint keyval) {
    switch (keyval) {
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: case GDK_KEY_Control_L: case GDK_KEY_Control_R:
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: case GDK_KEY_Super_L: case GDK_KEY_Super_R:
    case GDK_KEY_Meta_L: case GDK_KEY_Meta_R: case GDK_KEY_Caps_Lock:
        return true;
    default:
        return false;
    }
}

// Follows the Mac roles: Control acts as Command, Alt or Meta as Option, and Super as Control.
// Caps Lock yields 0, since DispatchKey reports it through a separate flag.
uint32_t ModifierOfKeyval(guint keyval) {
    switch (keyval) {
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: return kKeyShift;
    case GDK_KEY_Control_L: case GDK_KEY_Control_R: return kKeyCommand;
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: case GDK_KEY_Meta_L: case GDK_KEY_Meta_R: return kKeyOption;
    case GDK_KEY_Super_L: case GDK_KEY_Super_R: return kKeyControl;
    default: return 0;
    }
}

}  // namespace

LCocoaViewBase::LCocoaViewBase(LCocoaViewKind kind, GtkWidget* widget, LWindow* window) : LCocoaView(kind, widget) {
    SetLWindow(window);
    // GDK delivers only the event kinds a widget has asked for, so a handler connected below for a
    // new kind of event also needs its mask here.
    gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                      GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK |
                                      GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
    g_signal_connect(widget, "button-press-event", G_CALLBACK(OnButton), this);
    g_signal_connect(widget, "button-release-event", G_CALLBACK(OnButton), this);
    g_signal_connect(widget, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(widget, "enter-notify-event", G_CALLBACK(OnCrossing), this);
    g_signal_connect(widget, "leave-notify-event", G_CALLBACK(OnCrossing), this);
    g_signal_connect(widget, "scroll-event", G_CALLBACK(OnScroll), this);
    g_signal_connect(widget, "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(widget, "key-release-event", G_CALLBACK(OnKey), this);
}

// The handlers carry a raw pointer to this view, and the widget may outlive it, so they are
// disconnected while the view is still whole. The grab is given back too, or the pointer would
// stay bound to this widget's window.
LCocoaViewBase::~LCocoaViewBase() {
    g_signal_handlers_disconnect_by_data(Widget(), this);
    UngrabPointer();
}

// The kind alone decides the cast; there is no runtime type check. A view created as WindowContent
// or PaintControl must therefore really be an LCocoaViewBase, and a new kind built on this class
// has to be added here, or it yields null.
LCocoaViewBase* LCocoaViewBase::FromView(LCocoaView* view) {
    if (!view) return nullptr;
    switch (view->Kind()) {
    case LCocoaViewKind::WindowContent:
    case LCocoaViewKind::PaintControl:
        return static_cast<LCocoaViewBase*>(view);
    default:
        return nullptr;
    }
}

double LCocoaViewBase::GetBackingScale() const { return std::max(1, gtk_widget_get_scale_factor(Widget())); }

void LCocoaViewBase::SetNeedsDisplay() { gtk_widget_queue_draw(Widget()); }

// Rounds outwards to whole points so that partly covered edges are redrawn too: x 1.5 with width 2
// gives left 1 and right 4, an area 3 wide. An empty or negative rectangle queues nothing.
void LCocoaViewBase::SetNeedsDisplayInRect(double x, double y, double width, double height) {
    int left = int(std::floor(x)), top = int(std::floor(y));
    int right = int(std::ceil(x + width)), bottom = int(std::ceil(y + height));
    if (right <= left || bottom <= top) return;
    gtk_widget_queue_draw_area(Widget(), left, top, right - left, bottom - top);
}

// GTK reports a 1 by 1 allocation until the first layout, so the frame stands in until the widget
// is realized and larger than that in both directions.
void LCocoaViewBase::GetBoundsSizePoints(double* width, double* height) const {
    GtkAllocation a;
    gtk_widget_get_allocation(Widget(), &a);
    bool allocated = gtk_widget_get_realized(Widget()) && a.width > 1 && a.height > 1;
    *width = allocated ? a.width : Frame().width;
    *height = allocated ? a.height : Frame().height;
}

// Each channel is clamped to 0..1, scaled to 8 bits and moved to the high byte of 16: 1.0 gives
// 255 and then 65280, 0.5 gives 127 and then 32512. Without a toplevel window it returns false and
// leaves colour unset.
bool LCocoaViewBase::GetWindowBackgroundColor(LRGBColor* colour) const {
    GtkWidget* top = gtk_widget_get_toplevel(Widget());
    // For a widget outside any window GTK returns the topmost ancestor, or the widget itself, so
    // the type has to be checked as well.
    if (!top || !GTK_IS_WINDOW(top)) return false;
    GtkStyleContext* style = gtk_widget_get_style_context(top);
    GdkRGBA rgba{};
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_style_context_get_background_color(style, gtk_style_context_get_state(style), &rgba);
    G_GNUC_END_IGNORE_DEPRECATIONS
    auto channel = [](double v) { return uint16_t(int(std::clamp(v, 0.0, 1.0) * 255) << 8); };
    *colour = LRGBColor{channel(rgba.red), channel(rgba.green), channel(rgba.blue)};
    return true;
}

// The handler is connected once and stays connected. Setting a null painter only makes
// OnDrawBackground return early, and a later painter needs no second connection, which would paint
// the background twice.
void LCocoaViewBase::SetBackgroundPainter(LWindowBackgroundPainter* painter) {
    LEventView::SetBackgroundPainter(painter);
    // Connected before the container's own handler, which draws the children.
    if (painter && !m_backgroundHooked) {
        g_signal_connect(Widget(), "draw", G_CALLBACK(OnDrawBackground), this);
        m_backgroundHooked = true;
    }
    gtk_widget_queue_draw(Widget());
}

int LCocoaViewBase::OnDrawBackground(GtkWidget* widget, cairo_t* cr, void* self) {
    auto* view = static_cast<LCocoaViewBase*>(self);
    LWindowBackgroundPainter* painter = view->GetBackgroundPainter();
    if (!painter) return FALSE;
    GdkRectangle clip;
    // An empty clip means nothing needs painting. FALSE is returned on every path so that GTK goes
    // on to draw the widget and its children over the background.
    if (!gdk_cairo_get_clip_rectangle(cr, &clip)) return FALSE;
    painter->DrawInView(cr, view->GetBackingScale(), clip.x, clip.y, clip.width, clip.height);
    return FALSE;
}

bool LCocoaViewBase::IsPointerInside() const {
    GdkWindow* window = gtk_widget_get_window(Widget());
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    if (!window || !seat || !gtk_widget_get_realized(Widget())) return false;
    int x = 0, y = 0;
    gdk_window_get_device_position(window, gdk_seat_get_pointer(seat), &x, &y, nullptr);
    GtkAllocation a;
    gtk_widget_get_allocation(Widget(), &a);
    // The far edges are outside: with a width of 100, x 99 is inside and x 100 is not.
    return x >= 0 && y >= 0 && x < a.width && y < a.height;
}

void LCocoaViewBase::GrabPointer() {
    GdkWindow* window = gtk_widget_get_window(Widget());
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (!window || !seat) return;
    // With owner events off, pointer events are reported to this window even while the pointer is
    // over another one. m_grabbed records only a successful grab, so UngrabPointer does not
    // release a seat this view failed to take.
    m_grabbed = gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr, nullptr, nullptr,
                              nullptr) == GDK_GRAB_SUCCESS;
}

void LCocoaViewBase::UngrabPointer() {
    if (!m_grabbed) return;
    // Cleared before the release, so a further call, such as the one from the destructor, does
    // nothing.
    m_grabbed = false;
    if (GdkDisplay* display = gdk_display_get_default()) gdk_seat_ungrab(gdk_display_get_default_seat(display));
}

// Returns 1 for a single press, 2 for a double, and keeps counting up while presses follow in a
// row. Each press is compared with the one just before it, not with the first: with the 400 ms
// default, presses at 0, 300 and 600 ms count 1, 2, 3.
int LCocoaViewBase::CountClick(unsigned button, double x, double y, uint32_t timeMs) {
    // Used when there are no GTK settings to ask.
    int interval = 400, distance = 5;
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_get(settings, "gtk-double-click-time", &interval, "gtk-double-click-distance", &distance, nullptr);
    // The unsigned subtraction stays right when the millisecond clock wraps past its 32-bit limit.
    // A different button, a late press or one too far away starts again at 1.
    bool inRow = m_clickCount > 0 && button == m_lastButton && timeMs - m_lastPressTime <= uint32_t(interval) &&
                 std::fabs(x - m_lastX) <= distance && std::fabs(y - m_lastY) <= distance;
    m_clickCount = inRow ? m_clickCount + 1 : 1;
    m_lastButton = button;
    m_lastPressTime = timeMs;
    m_lastX = x;
    m_lastY = y;
    return m_clickCount;
}

// Converts widget points to pixels from the visible origin: x 10.6 with left 4 at scale 2 gives
// 13.2, so 13. floor rather than a plain cast keeps a position just left of or above the origin
// negative; a cast would turn -0.5 into 0, which looks like a hit.
void LCocoaViewBase::FillPosition(LMouseEvent& out, double x, double y, unsigned state) const {
    double scale = GetBackingScale(), left = 0, top = 0;
    GetVisibleOriginPoints(&left, &top);
    out.x = int(std::floor((x - left) * scale));
    out.y = int(std::floor((y - top) * scale));
    out.modifiers = LCocoaKeyModifiersFromState(state);
}

// Leaves the event's flags as they are when no modal run is active or when this window may take
// input during it. Otherwise the event is marked as blocked but still sent on, and the receiver
// decides what to do with it.
void LCocoaViewBase::FillModal(LMouseEvent& out) const {
    LMacWindowManager* modal = LMacWindowManager::CurrentModal();
    GtkWidget* top = gtk_widget_get_toplevel(Widget());
    if (!modal || (GTK_IS_WINDOW(top) && LMacWindowManager::TakesInputDuringModalRun(GTK_WINDOW(top)))) return;
    out.modalBlocked = true;
    // The application filter lets through only what reaches windows the dialog owns.
    out.ownedByModal = GTK_IS_WINDOW(top) && gtk_window_get_transient_for(GTK_WINDOW(top)) == modal->GetGtkWindow();
}

int LCocoaViewBase::OnButton(GtkWidget*, GdkEvent* event, void* self) {
    LCocoaViewBase* view = static_cast<LCocoaViewBase*>(self);
    const GdkEventButton& b = event->button;
    // GDK's own double and triple press events repeat a press already counted.
    if (b.type == GDK_2BUTTON_PRESS || b.type == GDK_3BUTTON_PRESS) return TRUE;
    bool press = b.type == GDK_BUTTON_PRESS;
    LMouseEvent e;
    view->FillPosition(e, b.x, b.y, b.state);
    // Other buttons are left to GTK's further handling by returning FALSE.
    if (b.button == 1) e.kind = press ? LMouseEventKind::LeftDown : LMouseEventKind::LeftUp;
    else if (b.button == 3) e.kind = press ? LMouseEventKind::RightDown : LMouseEventKind::RightUp;
    else return FALSE;
    // Runs before HandleMouse so that the edit has ended and the focus has moved by the time the
    // control sees the press. The click count is filled in for presses only.
    if (press) {
        // A click on a painted control ends the editing of a text input first.
        if (LWindow* window = view->GetLWindow()) window->LoseEditControlFocus();
        e.clickCount = view->CountClick(b.button, b.x, b.y, b.time);
        if (gtk_widget_get_can_focus(view->Widget())) gtk_widget_grab_focus(view->Widget());
    }
    return view->HandleMouse(e);
}

int LCocoaViewBase::OnMotion(GtkWidget*, GdkEvent* event, void* self) {
    LCocoaViewBase* view = static_cast<LCocoaViewBase*>(self);
    const GdkEventMotion& m = event->motion;
    LMouseEvent e;
    view->FillPosition(e, m.x, m.y, m.state);
    // Only the left and right buttons make a drag; moving with just the middle button held is a
    // plain Move.
    e.kind = (m.state & (GDK_BUTTON1_MASK | GDK_BUTTON3_MASK)) ? LMouseEventKind::Drag : LMouseEventKind::Move;
    view->FillModal(e);
    return view->HandleMouse(e);
}

int LCocoaViewBase::OnCrossing(GtkWidget*, GdkEvent* event, void* self) {
    LCocoaViewBase* view = static_cast<LCocoaViewBase*>(self);
    const GdkEventCrossing& c = event->crossing;
    // The pointer only passed between this window and one of its child windows, so it has not
    // really entered or left.
    if (c.detail == GDK_NOTIFY_INFERIOR) return FALSE;
    LMouseEvent e;
    view->FillPosition(e, c.x, c.y, c.state);
    e.kind = c.type == GDK_ENTER_NOTIFY ? LMouseEventKind::Enter : LMouseEventKind::Exit;
    view->FillModal(e);
    return view->HandleMouse(e);
}

int LCocoaViewBase::OnScroll(GtkWidget*, GdkEvent* event, void* self) {
    LCocoaViewBase* view = static_cast<LCocoaViewBase*>(self);
    const GdkEventScroll& s = event->scroll;
    LMouseEvent e;
    view->FillPosition(e, s.x, s.y, s.state);
    e.kind = LMouseEventKind::Wheel;
    // Up and left are positive, down and right negative. GDK's smooth deltas run the other way,
    // hence the sign change: a touchpad delta_y of 0.5 becomes -0.5 lines and then -4 pixels, with
    // precise set. A mouse wheel's smooth delta stays in lines.
    switch (s.direction) {
    case GDK_SCROLL_UP: e.deltaY = 1; break;
    case GDK_SCROLL_DOWN: e.deltaY = -1; break;
    case GDK_SCROLL_LEFT: e.deltaX = 1; break;
    case GDK_SCROLL_RIGHT: e.deltaX = -1; break;
    case GDK_SCROLL_SMOOTH: {
        // GDK counts towards the bottom in lines; a touchpad line is 8 pixels, given
        // as they come rather than rounded per line.
        e.deltaX = -s.delta_x;
        e.deltaY = -s.delta_y;
        GdkDevice* device = gdk_event_get_source_device(event);
        GdkInputSource source = device ? gdk_device_get_source(device) : GDK_SOURCE_MOUSE;
        e.precise = source == GDK_SOURCE_TOUCHPAD || source == GDK_SOURCE_TRACKPOINT;
        if (e.precise) e.deltaX *= 8, e.deltaY *= 8;
        break;
    }
    }
    view->HandleMouse(e);
    // The enclosing scroll view scrolls as well.
    return FALSE;
}

int LCocoaViewBase::OnKey(GtkWidget*, GdkEvent* event, void* self) {
    return DispatchKey(static_cast<LCocoaViewBase*>(self), &event->key);
}

// Modifier keys take their own path and return before m_lastKeyDown is touched, so pressing Shift
// while a letter is held does not break that letter's repeat.
bool LCocoaViewBase::DispatchKey(LCocoaViewBase* view, const GdkEventKey* event) {
    const GdkEventKey& k = *event;
    bool press = k.type == GDK_KEY_PRESS;
    if (IsModifierKeyval(k.keyval)) {
        uint32_t modifiers = LCocoaKeyModifiersFromState(k.state);
        uint32_t bit = ModifierOfKeyval(k.keyval);
        // The event's state describes the moment before the event, so the key's own bit is added
        // on press and taken out on release. Pressing Shift with nothing else held arrives with no
        // bits and reports kKeyShift.
        modifiers = press ? (modifiers | bit) : (modifiers & ~bit);
        bool caps = (k.state & GDK_LOCK_MASK) != 0;
        // For the same reason a Caps Lock press reports the opposite of the lock bit in the state.
        if (k.keyval == GDK_KEY_Caps_Lock) caps = press ? !caps : caps;
        return view->HandleModifiersChanged(modifiers, caps);
    }
    LKey key = LKey::FromPacked(LKeyFromEvent(event));
    if (!press) {
        view->m_lastKeyDown = 0;
        return view->HandleKeyUp(key, false);
    }
    // GTK key events carry no repeat flag, so a second press of the same hardware key without a
    // release in between counts as a repeat. The release of any non-modifier key resets this.
    bool repeat = view->m_lastKeyDown == k.hardware_keycode;
    view->m_lastKeyDown = k.hardware_keycode;
    return view->HandleKeyDown(key, repeat);
}

// Only the change between no target and some target touches GTK. Replacing one target by another
// needs no reconnecting, since the handlers ask GetDropTarget each time.
void LCocoaViewBase::SetDropTarget(LDropTarget* target) {
    // Has to be read before the base class stores the new target.
    bool had = GetDropTarget() != nullptr;
    LEventView::SetDropTarget(target);
    if (target && !had) {
        // Files come as a text/uri-list; other kinds of data wait for their own use.
        static GtkTargetEntry files = {const_cast<char*>("text/uri-list"), 0, 0};
        // No GTK default behaviour is requested, so the handlers below must answer each motion
        // with gdk_drag_status and end each drop with gtk_drag_finish.
        gtk_drag_dest_set(Widget(), GtkDestDefaults(0), &files, 1, GDK_ACTION_COPY);
        g_signal_connect(Widget(), "drag-motion", G_CALLBACK(OnDragMotion), this);
        g_signal_connect(Widget(), "drag-leave", G_CALLBACK(OnDragLeave), this);
        g_signal_connect(Widget(), "drag-drop", G_CALLBACK(OnDragDrop), this);
        g_signal_connect(Widget(), "drag-data-received", G_CALLBACK(OnDragDataReceived), this);
    } else if (!target && had) {
        gtk_drag_dest_unset(Widget());
        g_signal_handlers_disconnect_by_func(Widget(), reinterpret_cast<void*>(OnDragMotion), this);
        g_signal_handlers_disconnect_by_func(Widget(), reinterpret_cast<void*>(OnDragLeave), this);
        g_signal_handlers_disconnect_by_func(Widget(), reinterpret_cast<void*>(OnDragDrop), this);
        g_signal_handlers_disconnect_by_func(Widget(), reinterpret_cast<void*>(OnDragDataReceived), this);
    }
}

// Truncates to whole pixels: a window position of 10, 20 at scale 2 gives 20, 40. If GTK cannot
// translate the point, the widget's own coordinates are used.
void LCocoaViewBase::WindowPixels(int x, int y, int* outX, int* outY) const {
    GtkWidget* top = gtk_widget_get_toplevel(Widget());
    int wx = x, wy = y;
    gtk_widget_translate_coordinates(Widget(), top, x, y, &wx, &wy);
    double scale = GetBackingScale();
    *outX = int(wx * scale);
    *outY = int(wy * scale);
}

int LCocoaViewBase::OnDragMotion(GtkWidget* widget, void* context, int x, int y, unsigned time, void* self) {
    LCocoaViewBase* view = static_cast<LCocoaViewBase*>(self);
    GdkDragContext* drag = static_cast<GdkDragContext*>(context);
    LDropTarget* target = view->GetDropTarget();
    bool files = gtk_drag_dest_find_target(widget, drag, nullptr) != GDK_NONE;
    int px = 0, py = 0;
    view->WindowPixels(x, y, &px, &py);
    // The target is asked only when the drag offers a file list.
    bool accepted = target && files && target->DragMoved(px, py);
    // Action 0 shows the sender that a drop here would be refused. TRUE still claims the position,
    // so GTK does not offer the drag to a parent widget.
    gdk_drag_status(drag, accepted ? GDK_ACTION_COPY : GdkDragAction(0), time);
    return TRUE;
}

void LCocoaViewBase::OnDragLeave(GtkWidget*, void*, unsigned, void* self) {
    if (LDropTarget* target = static_cast<LCocoaViewBase*>(self)->GetDropTarget()) target->DragLeft();
}

int LCocoaViewBase::OnDragDrop(GtkWidget* widget, void* context, int x, int y, unsigned time, void* self) {
    GdkDragContext* drag = static_cast<GdkDragContext*>(context);
    GdkAtom files = gtk_drag_dest_find_target(widget, drag, nullptr);
    if (files == GDK_NONE) {
        // A drag without a file list may still promise files; a GTK sender never does,
        // so this answers 2 and the drop is refused.
        auto* view = static_cast<LCocoaViewBase*>(self);
        LCocoaDragPromiseSource source(drag);
        LStringList paths;
        bool delivered = false;
        LDropTarget* target = view->GetDropTarget();
        if (target && HandlePromisedFileDrop(&source, LViewHandle(reinterpret_cast<uintptr_t>(view)), true, paths) == 0) {
            std::string list;
            for (uint64_t i = 0; i < paths.GetCount(); i++) {
                // The promised paths are turned into the same form a normal drop has, one URI per
                // line ended by CR LF, so that DeliverDroppedFiles handles both alike. A path that
                // cannot be converted is skipped, and an empty list counts as not delivered.
                char* uri = g_filename_to_uri(paths.Get(i), nullptr, nullptr);
                if (uri) list += std::string(uri) + "\r\n";
                g_free(uri);
            }
            int px = 0, py = 0;
            view->WindowPixels(x, y, &px, &py);
            delivered = !list.empty() && target->DeliverDroppedFiles(list.c_str(), px, py);
        }
        gtk_drag_finish(drag, delivered, FALSE, time);
        return TRUE;
    }
    // Only requests the data. The drop is delivered and finished later in OnDragDataReceived, so
    // gtk_drag_finish must not be called here.
    gtk_drag_get_data(widget, drag, files, time);
    return TRUE;
}

void LCocoaViewBase::OnDragDataReceived(GtkWidget*, void* context, int x, int y, void* data, unsigned, unsigned time,
                                        void* self) {
    LCocoaViewBase* view = static_cast<LCocoaViewBase*>(self);
    GtkSelectionData* selection = static_cast<GtkSelectionData*>(data);
    LDropTarget* target = view->GetDropTarget();
    bool delivered = false;
    // GTK reports a failed transfer with a negative length, which this test turns away together
    // with empty data.
    if (target && selection && gtk_selection_data_get_length(selection) > 0) {
        const guchar* bytes = gtk_selection_data_get_data(selection);
        // Copied with its exact length, which gives DeliverDroppedFiles a NUL-terminated string.
        std::string list(reinterpret_cast<const char*>(bytes), size_t(gtk_selection_data_get_length(selection)));
        int px = 0, py = 0;
        view->WindowPixels(x, y, &px, &py);
        delivered = target->DeliverDroppedFiles(list.c_str(), px, py);
    }
    // Reached on success and failure alike, because the sender waits for it. FALSE tells the
    // sender not to delete its files, since the drop is a copy.
    gtk_drag_finish(static_cast<GdkDragContext*>(context), delivered, FALSE, time);
}

void LCocoaViewBase::ShowLinkCursor(bool hand) {
    GdkWindow* window = gtk_widget_get_window(Widget());
    if (!window) return;
    GdkCursor* cursor = hand ? gdk_cursor_new_from_name(gdk_window_get_display(window), "pointer") : nullptr;
    // A null cursor makes the window use its parent's cursor again. GDK keeps its own reference to
    // a set cursor, so ours is released below.
    gdk_window_set_cursor(window, cursor);
    if (cursor) g_object_unref(cursor);
}

// Measures from the topmost superview, which for a view in a window is the content view. Returns
// false and leaves the outputs untouched when GTK cannot translate between the two widgets, for
// instance before they are realized.
bool LCocoaViewBase::GetRectInWindowPoints(double* x, double* y, double* width, double* height) const {
    const LCocoaView* content = this;
    while (content->Superview()) content = content->Superview();
    int cx = 0, cy = 0;
    if (!gtk_widget_translate_coordinates(Widget(), content->Widget(), 0, 0, &cx, &cy)) return false;
    GtkAllocation a;
    gtk_widget_get_allocation(Widget(), &a);
    *x = cx, *y = cy, *width = a.width, *height = a.height;
    return true;
}

// Passes events of the toplevel window to the content view's handlers. contentView must point to
// an LCocoaViewBase, as the handlers cast it straight back from void*.
int LCocoaViewBase::ForwardWindowEvent(GtkWidget* window, GdkEvent* event, void* contentView) {
    // An event from a child's GdkWindow belongs to that child; taking it here as well could handle
    // it twice.
    if (event->any.window != gtk_widget_get_window(window)) return FALSE;
    switch (event->type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
        return OnButton(window, event, contentView);
    case GDK_MOTION_NOTIFY:
        return OnMotion(window, event, contentView);
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
        return OnCrossing(window, event, contentView);
    case GDK_SCROLL:
        return OnScroll(window, event, contentView);
    default:
        return FALSE;
    }
}
