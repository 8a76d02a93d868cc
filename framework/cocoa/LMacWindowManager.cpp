/*
 * Puts a GTK toplevel behind each top-level LWindow, and a lighter manager without its own
 * toplevel behind a window embedded in a host. GTK signals enter through the static On… handlers,
 * which turn them into calls on the LWindow and on its resizable helper, while the peer methods
 * carry the program's wishes the other way. Callers speak pixels and GTK speaks points, so
 * m_backingScale stands between the two. Leaving full screen is asynchronous: work that must wait
 * for it is kept in flags and done by RunExitAction. Closing runs from CloseWindow to FinishClose,
 * which deletes the manager itself. Modal runs are kept as a stack, and TakesInputDuringModalRun
 * decides from it which toplevels get input.
 */
#include "framework/cocoa/LMacWindowManager.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaApplication.h"
#include "framework/cocoa/LCocoaButtonImpl.h"
#include "framework/cocoa/LCocoaKeyboard.h"
#include "framework/cocoa/LCocoaTooltipImpl.h"
#include "framework/cocoa/LCocoaViewBase.h"
#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/cocoa/LCocoaWorkArea.h"
#include "framework/core/LKey.h"
#include "framework/core/LKeyboard.h"
#include "framework/core/LMainLoop.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LRectangle.h"

namespace {
const char kManagerKey[] = "LMacWindowManager";
// Measured in the window's font to give the character cell.
const char kCharacterSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::vector<LMacWindowManager*> g_modalRuns;                 // innermost last
// Callbacks posted to the main loop carry a serial instead of a pointer. Serials only count up and
// the destructor erases its entry, so a callback that arrives after its manager has gone finds
// nothing here and does nothing.
std::unordered_map<uint64_t, LMacWindowManager*> g_managers;  // live managers by serial
uint64_t g_lastSerial = 0;
LWindow* g_applicationWindow = nullptr;
LCocoaApplicationDelegate g_applicationDelegate;

// At least 1, because pixel sizes are divided by the scale.
int ScaleOf(GtkWidget* widget) { return std::max(1, gtk_widget_get_scale_factor(widget)); }

// Where a window of the program may stand: the room of its content once the frame that
// the window manager puts around it is counted (undecorated windows have none).
GdkRectangle WorkAreaPoints(GtkWindow* window) { return LCocoaContentWorkArea(window); }

// The frame with y growing upwards from the bottom of the screen, as resize steps are
// compared.
LResizableFrame UpwardFrame(const LResizableFrame& frame, double screenHeight) {
    // With a screen 1080 high, a frame at y = 100 with height 300 ends at 400 from the top, so its
    // upward y is 680. Dragging only the bottom edge changes this y, while dragging only the top
    // edge leaves it alone.
    return {frame.x, screenHeight - (frame.y + frame.height), frame.width, frame.height};
}
}  // namespace

// Builds the native window hidden; Show makes it appear. The content view has to exist and have
// its frame before ApplyGeometryHints and UpdateCharacterSize run, since both read it. A parent
// lends its scale and receives the command routing in any case, but only a panel also becomes
// transient for it.
LMacWindowManager::LMacWindowManager(LWindow* window, int widthPx, int heightPx, unsigned styleMask, bool isPanel,
                                     LMacWindowManager* parent)
    : m_window(window), m_serial(++g_lastSerial) {
    GtkWindow* gtkWindow = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    m_impl = isPanel ? new LCocoaPanelImpl(gtkWindow) : new LCocoaWindowImpl(gtkWindow);
    g_object_set_data(G_OBJECT(gtkWindow), kManagerKey, this);
    g_managers[m_serial] = this;
    m_titled = styleMask & kWindowStyleTitled;
    m_resizableStyle = styleMask & kWindowStyleResizable;
    m_backingScale = parent ? parent->m_backingScale : ScaleOf(GTK_WIDGET(gtkWindow));
    // Pixels become points with rounding: 801 pixels at scale 2 give lround(400.5) = 401. A size
    // of 0 counts as one pixel, and the outcome is never less than one point.
    int width = std::max(1, int(lround(double(widthPx ? widthPx : 1) / m_backingScale)));
    int height = std::max(1, int(lround(double(heightPx ? heightPx : 1) / m_backingScale)));
    gtk_window_set_decorated(gtkWindow, m_titled);
    gtk_window_set_deletable(gtkWindow, (styleMask & kWindowStyleClosable) != 0);
    // Always resizable for GTK; a fixed size is kept through equal minimum and maximum
    // hints, so that the program can still set the size itself.
    gtk_window_set_resizable(gtkWindow, TRUE);
    gtk_window_set_default_size(gtkWindow, width, height);
    if (isPanel && parent) gtk_window_set_transient_for(gtkWindow, parent->GetGtkWindow());

    m_contentView = new LCocoaWindowContentView(window);
    m_contentView->SetFrame({0, 0, double(width), double(height)});
    gtk_container_add(GTK_CONTAINER(gtkWindow), m_contentView->Widget());
    gtk_widget_show(m_contentView->Widget());
    m_contentView->SetInWindow(true);
    LAssociatedData::SetData(reinterpret_cast<uint64_t>(window), m_contentView, &kLAssociationWindow);
    if (parent) LAssociatedData::SetDataDirect(parent->m_contentView, m_contentView, &kLAssociationRouting);
    m_frame = {0, 0, double(width), double(height)};
    ApplyGeometryHints();
    GdkRectangle area = WorkAreaPoints(gtkWindow);
    // Centred in the work area: a window 400 wide in an area 1920 wide starts 760 to the right of
    // the area's left edge.
    gtk_window_move(gtkWindow, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);

    g_signal_connect(gtkWindow, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(gtkWindow, "key-press-event", G_CALLBACK(OnKeyPress), this);
    // Connected after the default handler, which offers the key to accelerators and the focused
    // widget first. OnUnhandledKey therefore sees just the keys that nobody consumed, whereas
    // OnKeyPress above runs ahead of them and can take Escape away from the focused widget.
    g_signal_connect_after(gtkWindow, "key-press-event", G_CALLBACK(OnUnhandledKey), this);
    // The content view draws into the window's own GDK window: its pointer events come
    // through the window.
    gtk_widget_add_events(GTK_WIDGET(gtkWindow), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                                     GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK |
                                                     GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
    for (const char* signal : {"button-press-event", "button-release-event", "motion-notify-event", "enter-notify-event",
                               "leave-notify-event", "scroll-event"})
        g_signal_connect(gtkWindow, signal, G_CALLBACK(LCocoaViewBase::ForwardWindowEvent), m_contentView);
    g_signal_connect_after(gtkWindow, "key-release-event", G_CALLBACK(OnUnhandledKey), this);
    g_signal_connect(gtkWindow, "configure-event", G_CALLBACK(OnConfigure), this);
    g_signal_connect_after(gtkWindow, "map-event", G_CALLBACK(OnMapped), this);
    g_signal_connect(gtkWindow, "window-state-event", G_CALLBACK(OnWindowState), this);
    g_signal_connect(gtkWindow, "notify::is-active", G_CALLBACK(OnActiveChanged), this);
    g_signal_connect(gtkWindow, "notify::scale-factor", G_CALLBACK(OnScaleChanged), this);
    UpdateCharacterSize();
}

// For a window shown inside another one: no toplevel is created and no signal connected, and
// m_impl stays null. The scale and the character cell are copied from the host, which must have
// measured its own by then.
LMacWindowManager::LMacWindowManager(LWindow* window, LMacWindowManager* host)
    : m_host(host), m_window(window), m_impl(nullptr), m_resizableStyle(false), m_titled(false),
      m_serial(++g_lastSerial) {
    g_managers[m_serial] = this;
    m_backingScale = host->m_backingScale;
    m_contentView = new LCocoaWindowContentView(window);
    LAssociatedData::SetData(reinterpret_cast<uint64_t>(window), m_contentView, &kLAssociationWindow);
    m_charWidthPixels = host->m_charWidthPixels;
    m_charHeightPixels = host->m_charHeightPixels;
    m_charWidthPoints = host->m_charWidthPoints;
    m_charHeightPoints = host->m_charHeightPoints;
}

// Only takes the manager out of the shared lists. The native window, the content view and m_impl
// are released by FinishClose before it deletes the manager.
LMacWindowManager::~LMacWindowManager() {
    g_managers.erase(m_serial);
    g_modalRuns.erase(std::remove(g_modalRuns.begin(), g_modalRuns.end(), this), g_modalRuns.end());
}

LMacWindowManager* LMacWindowManager::FromGtkWindow(GtkWindow* window) {
    return window ? static_cast<LMacWindowManager*>(g_object_get_data(G_OBJECT(window), kManagerKey)) : nullptr;
}

LMacWindowManager* LMacWindowManager::CurrentModal() { return g_modalRuns.empty() ? nullptr : g_modalRuns.back(); }

// --- signals ---------------------------------------------------------------------

int LMacWindowManager::OnDelete(GtkWidget*, GdkEvent*, void* self) {
    // The result is ignored and self is not touched again, because the close may already have
    // deleted the manager.
    static_cast<LMacWindowManager*>(self)->WindowShouldClose();
    return TRUE;  // the native close never proceeds by itself
}

int LMacWindowManager::OnKeyPress(GtkWidget*, GdkEvent* event, void* self) {
    // The default modifier mask leaves out Caps Lock and Num Lock, so Escape still cancels while
    // they are on; with Shift, Control or Alt held it goes on as an ordinary key.
    if (event->key.keyval == GDK_KEY_Escape && (event->key.state & gtk_accelerator_get_default_mod_mask()) == 0) {
        // While the cancel runs the current key says Escape, so a window can tell it
        // from a click on its cancel button.
        LKey& current = LKeyboardCurrentKey();
        LKey saved = current;
        current = LKey::FromPacked(kKeyEscape);
        // When Cancel declines, because there is no window or Escape is switched off for it, the
        // result is FALSE and the key travels on to the focused widget.
        int result = static_cast<LMacWindowManager*>(self)->Cancel();
        LKeyboardCurrentKey() = saved;
        return result;
    }
    return FALSE;
}

int LMacWindowManager::OnUnhandledKey(GtkWidget*, GdkEvent* event, void* self) {
    LMacWindowManager* m = static_cast<LMacWindowManager*>(self);
    if (m->m_closing || !m->m_window) return FALSE;
    // With a focused widget the key has bubbled through the content view already.
    if (!gtk_window_get_focus(m->GetGtkWindow()) && LCocoaViewBase::DispatchKey(m->m_contentView, &event->key))
        return TRUE;
    // Key releases and bare modifier keys end here: they may reach the content view through
    // DispatchKey above, but the window's own OnUnhandledKey is called for real presses only.
    if (event->type != GDK_KEY_PRESS || event->key.is_modifier) return FALSE;
    return m->m_window->OnUnhandledKey(LKey::FromPacked(LKeyFromEvent(&event->key)));
}

// Lets a widget hand a plain Return or keypad Enter to the window it sits in. False means that the
// window did not take it, or that there was no live manager to ask, and the caller keeps the key.
// The window is found through the toplevel, so a widget not yet placed in one gets false.
bool LMacWindowManager::OfferReturnToWindow(GtkWidget* widget, GdkEvent* keyPress) {
    const GdkEventKey& key = keyPress->key;
    if (key.keyval != GDK_KEY_Return && key.keyval != GDK_KEY_KP_Enter) return false;
    if (key.state & gtk_accelerator_get_default_mod_mask()) return false;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    if (!GTK_IS_WINDOW(top)) return false;
    LMacWindowManager* manager = FromGtkWindow(GTK_WINDOW(top));
    LWindow* window = manager && !manager->m_closing ? manager->GetLWindow() : nullptr;
    return window && window->OnUnhandledKey(LKey::FromPacked(LKeyFromEvent(&key)));
}

int LMacWindowManager::OnConfigure(GtkWidget*, GdkEvent* event, void* self) {
    LMacWindowManager* m = static_cast<LMacWindowManager*>(self);
    LResizableFrame after = {double(event->configure.x), double(event->configure.y), double(event->configure.width),
                             double(event->configure.height)};
    LResizableFrame before = m->m_frame;
    // Stored before anything is told about the change, so code called from here already finds the
    // new frame. The first configure event only records where the window stands; there is no
    // earlier real frame to compare it with.
    m->m_frame = after;
    if (!m->m_haveFrame) {
        m->m_haveFrame = true;
        return FALSE;
    }
    // A tip left behind by a moved or resized window would point at nothing.
    if (before.x != after.x || before.y != after.y || before.width != after.width || before.height != after.height)
        m->HideBubbleTip();
    if (before.width != after.width || before.height != after.height) m->WindowDidResize(before, after);
    return FALSE;
}

int LMacWindowManager::OnMapped(GtkWidget*, GdkEvent*, void* self) {
    // Placed before the window manager framed it, a window of the first frame seen may
    // stand past the work area by its title bar: once on the screen it comes in whole.
    LMacWindowManager* m = static_cast<LMacWindowManager*>(self);
    LCocoaKeepFrameInWorkArea(m->GetGtkWindow(), m->m_resizableStyle);
    return FALSE;
}

int LMacWindowManager::OnWindowState(GtkWidget*, GdkEvent* event, void* self) {
    // Only the flags that changed count: focus changes arrive as state events too.
    LMacWindowManager* m = static_cast<LMacWindowManager*>(self);
    GdkWindowState state = event->window_state.new_window_state;
    GdkWindowState changed = event->window_state.changed_mask;
    // A bit that is not in changed_mask keeps the value the manager already holds. A pure focus
    // change thus passes the three current values back, and WindowStateChanged finds no difference
    // to act on.
    auto flag = [&](GdkWindowState bit, bool current) { return (changed & bit) ? (state & bit) != 0 : current; };
    m->WindowStateChanged(flag(GDK_WINDOW_STATE_FULLSCREEN, m->m_fullScreen), flag(GDK_WINDOW_STATE_MAXIMIZED, m->m_zoomed),
                          flag(GDK_WINDOW_STATE_ICONIFIED, m->m_miniaturized));
    return FALSE;
}

void LMacWindowManager::OnActiveChanged(void* object, void*, void* self) {
    LMacWindowManager* m = static_cast<LMacWindowManager*>(self);
    if (gtk_window_is_active(GTK_WINDOW(object))) m->WindowDidBecomeKey();
    else m->WindowDidResignKey();
}

void LMacWindowManager::OnScaleChanged(void* object, void*, void* self) {
    LMacWindowManager* m = static_cast<LMacWindowManager*>(self);
    m->WindowDidChangeBackingScale(m->m_backingScale, ScaleOf(GTK_WIDGET(object)));
}

// --- delegate operations -----------------------------------------------------------

bool LMacWindowManager::WindowShouldClose() {
    if (!m_window) return true;
    gtk_window_present(GetGtkWindow());
    if (!m_window->OnCancel()) return false;
    if (m_fullScreen) {
        m_closeOnExitingFullScreen = true;
        ToggleFullScreen();
    } else {
        m_window->Close();  // may delete this manager
    }
    return false;
}

bool LMacWindowManager::Cancel() {
    if (!m_window || !m_closeWindowByEsc) return false;
    LWindow::LWindowSendCommand(m_window, kCommandCancel, 0);
    return true;
}

void LMacWindowManager::WindowDidBecomeKey() {
    if (!m_window) return;
    if (m_window->IsCreated()) {
        m_window->UpdateControls();
        Invalidate();
    }
    m_window->OnActivate();
}

void LMacWindowManager::WindowDidResignKey() {
    if (!m_window) return;
    // Minimising also takes the focus away; there is nothing on the screen to refresh then, but
    // OnDeactivate is still called.
    if (!m_miniaturized) {
        m_window->UpdateControls();
        Invalidate();
    }
    m_window->OnDeactivate();
}

void LMacWindowManager::WindowDidResize(const LResizableFrame& before, const LResizableFrame& after) {
    // The resizable helper is obeyed only while its live window still belongs to this manager.
    if (!m_resizable || !m_resizable->HasLiveWindow() || m_resizable->GetResizableWindow()->GetWindowManager() != this)
        return;
    if (m_resizable->m_sizingMessageId >= 0) {
        GdkRectangle screen = {0, 0, 0, 0};
        if (GdkMonitor* monitor = LCocoaMonitorOf(GetGtkWindow())) gdk_monitor_get_geometry(monitor, &screen);
        double screenHeight = screen.y + screen.height;
        // The edge being dragged is worked out from the two frames, as the configure event does
        // not name it. Both are flipped with the same screen height, so only their difference
        // matters.
        int edge = LResizableEdgeFromFrames(UpwardFrame(before, screenHeight), UpwardFrame(after, screenHeight));
        int s = m_backingScale;
        // The rectangle offered is in pixels with y growing downwards: a frame at 10, 20 of size
        // 300 by 200 at scale 2 becomes 20, 40, 620, 440. Only if OfferSizingRect returns true is
        // the window set to the rectangle it left behind.
        LRectangle rect = {int(after.x) * s, int(after.y) * s, int(after.x + after.width) * s,
                           int(after.y + after.height) * s};
        if (m_resizable->OfferSizingRect(edge, &rect) && m_window)
            SetWindowRectPixels(rect.left, rect.top, rect.Width(), rect.Height());
    }
    if (m_resizable) m_resizable->AfterResizeStep();
}

void LMacWindowManager::WindowStateChanged(bool fullScreen, bool zoomed, bool miniaturized) {
    // The calls below run code of the window that may close it and delete this manager. The serial
    // is therefore kept in a local and looked up again between the three state changes, before the
    // next member is read.
    uint64_t serial = m_serial;
    if (miniaturized != m_miniaturized) {
        m_miniaturized = miniaturized;
        // The application window reports minimising and restoring to the delegate, which acts for
        // the whole program. Other windows get OnHide and OnUnhide themselves, and lose their
        // bubble tip when minimised.
        bool application = m_window && m_window == g_applicationWindow;
        if (miniaturized) {
            if (application) {
                g_applicationDelegate.willHide(g_applicationDelegate.context);
            } else {
                HideBubbleTip();
                if (m_window) m_window->OnHide();
            }
            if (m_window && m_resizable && g_managers.count(serial)) m_resizable->WillMiniaturize();
        } else if (application) {
            g_applicationDelegate.willUnhide(g_applicationDelegate.context);
        } else if (m_window) {
            m_window->OnUnhide();
        }
    }
    if (!g_managers.count(serial)) return;
    if (zoomed != m_zoomed) {
        // Recorded before ShouldZoom is asked, so that the unmaximize below comes back as a change
        // from true to false and is noted in turn.
        m_zoomed = zoomed;
        // The window manager zoomed on its own: a zoom command takes its place.
        if (zoomed && m_resizable && !m_resizable->ShouldZoom(false) && g_managers.count(serial))
            gtk_window_unmaximize(GetGtkWindow());
    }
    if (!g_managers.count(serial)) return;
    if (fullScreen != m_fullScreen) {
        m_fullScreen = fullScreen;
        if (fullScreen) {
            if (m_resizable) m_resizable->FitWindowToScreen();
        } else {
            WindowDidExitFullScreen();
        }
    }
}

void LMacWindowManager::SetApplicationDelegate(LWindow* mainWindow, const LCocoaApplicationDelegate& delegate) {
    // WindowStateChanged calls both callbacks without testing them, so a delegate lacking either
    // one is refused whole, and the main window is then treated like any other.
    bool complete = delegate.willHide && delegate.willUnhide;
    g_applicationWindow = complete ? mainWindow : nullptr;
    g_applicationDelegate = complete ? delegate : LCocoaApplicationDelegate();
}

void LMacWindowManager::WindowDidExitFullScreen() {
    // The pending work is posted rather than done here, so it runs after the state event has been
    // handled. The flag goes down first: from now on Show, Invalidate and CloseWindow act at once
    // instead of waiting for the exit.
    m_togglingFullScreenOut = false;
    LMainThreadPost(RunExitAction, reinterpret_cast<void*>(m_serial));
}

// Takes the focus out of an edit so that the edit ends. It acts once until the posted
// ClearResignDone has run; repeated calls before that return immediately, even if the first one
// found no edit focused.
void LMacWindowManager::LoseEditControlFocus() {
    if (m_firstResponderResignDone || m_closing) return;
    GtkWidget* focus = gtk_window_get_focus(GetGtkWindow());
    // One-line fields and multi-line text views alike: either may hold an edit in progress.
    if (focus && (GTK_IS_EDITABLE(focus) || GTK_IS_TEXT_VIEW(focus))) gtk_window_set_focus(GetGtkWindow(), nullptr);
    m_firstResponderResignDone = true;
    LMainThreadPost(ClearResignDone, reinterpret_cast<void*>(m_serial));
}

void LMacWindowManager::ClearResignDone(void* data) {
    auto found = g_managers.find(reinterpret_cast<uint64_t>(data));
    if (found != g_managers.end()) found->second->m_firstResponderResignDone = false;
}

void LMacWindowManager::RunExitAction(void* data) {
    auto found = g_managers.find(reinterpret_cast<uint64_t>(data));
    if (found == g_managers.end()) return;
    LMacWindowManager* m = found->second;
    // Closing comes first and drops the rest, since nothing else matters for a window that goes.
    // If WindowShouldClose asked for it, the window is still there and is closed; if CloseWindow
    // did, m_window is already null and only the native side is left to finish.
    if (m->m_closeOnExitingFullScreen) {
        m->m_closeOnExitingFullScreen = false;
        // The window (and this manager with it) may be gone now.
        if (m->m_window && m->m_window->IsAlive()) m->m_window->Close();
        else m->FinishClose();
        return;
    } else if (m->m_hideOnExitingFullScreen) {
        m->m_hideOnExitingFullScreen = false;
        gtk_widget_hide(GTK_WIDGET(m->GetGtkWindow()));
    } else if (m->m_redrawOnExitingFullScreen) {
        m->m_redrawOnExitingFullScreen = false;
        m->Invalidate();
    }
    // A frame asked for during the exit is applied last, also to a window that was just hidden, so
    // that it has the right place when shown again.
    if (m->m_frameOnExitingFullScreen) {
        m->m_frameOnExitingFullScreen = false;
        m->SetWindowRectPixels(m->m_exitFrame[0], m->m_exitFrame[1], m->m_exitFrame[2], m->m_exitFrame[3]);
    }
}

void LMacWindowManager::LeaveFullScreen() {
    if (m_fullScreen) ToggleFullScreen();
}

// Keeps a frame in pixels for RunExitAction, a later call replacing an earlier one. False means
// that the window is not on its way out of full screen and the caller has to set the frame itself.
bool LMacWindowManager::SetFrameOnExitingFullScreen(int x, int y, int width, int height) {
    if (!m_togglingFullScreenOut) return false;
    m_exitFrame[0] = x, m_exitFrame[1] = y, m_exitFrame[2] = width, m_exitFrame[3] = height;
    m_frameOnExitingFullScreen = true;
    return true;
}

// Only sends the request. m_fullScreen changes when the window-state event arrives, so between the
// two a leaving window has both m_fullScreen and m_togglingFullScreenOut set.
void LMacWindowManager::ToggleFullScreen() {
    if (m_fullScreen) {
        m_togglingFullScreenOut = true;
        gtk_window_unfullscreen(GetGtkWindow());
    } else {
        gtk_window_fullscreen(GetGtkWindow());
    }
}

void LMacWindowManager::WindowDidChangeBackingScale(int oldScale, int newScale) {
    if (oldScale == newScale) return;
    // The new scale must be in place before the character cell is measured, because the pixel
    // sizes of the cell are derived from it.
    m_backingScale = std::max(1, newScale);
    UpdateCharacterSize();
    if (m_resizable) m_resizable->FitWindowToScreen();
    Invalidate();
}

void LMacWindowManager::UpdateCharacterSize() {
    if (!m_window) return;
    PangoLayout* layout = gtk_widget_create_pango_layout(m_contentView->Widget(), kCharacterSample);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    // The sample has 62 characters (26 + 26 + 10), so this is their average width in whole points.
    // A sample 450 wide and 17 high gives 7.26, rounded to 7, by 17 points; at scale 2 the cell is
    // 14 by 34 pixels.
    m_charWidthPoints = roundf(float(width) / 62.0f);
    m_charHeightPoints = roundf(float(height));
    m_charWidthPixels = float(m_backingScale) * m_charWidthPoints;
    m_charHeightPixels = float(m_backingScale) * m_charHeightPoints;
    m_window->SetCharacterCell(m_charWidthPixels, m_charHeightPixels, m_charWidthPoints, m_charHeightPoints);
    for (LWindow* embedded : m_embeddedWindows)
        if (embedded)
            embedded->SetCharacterCell(m_charWidthPixels, m_charHeightPixels, m_charWidthPoints, m_charHeightPoints);
}

void LMacWindowManager::AddEmbeddedWindow(LWindow* window) { m_embeddedWindows.push_back(window); }

void LMacWindowManager::RemoveEmbeddedWindow(LWindow* window) {
    auto found = std::find(m_embeddedWindows.begin(), m_embeddedWindows.end(), window);
    if (found != m_embeddedWindows.end()) m_embeddedWindows.erase(found);
}

// --- peer ----------------------------------------------------------------------------

bool LMacWindowManager::IsContentViewInWindow() const { return !m_closing && m_contentView->IsInSuperview(); }

// Cuts the tie to the LWindow first: with m_window null the handlers that may still fire during a
// delayed close return early or skip the window. A window in full screen, or on its way out of it,
// is finished later by RunExitAction; otherwise the manager is deleted before this returns, so the
// caller must not use it afterwards.
void LMacWindowManager::CloseWindow() {
    m_window = nullptr;
    m_resizable = nullptr;
    m_closing = true;
    g_modalRuns.erase(std::remove(g_modalRuns.begin(), g_modalRuns.end(), this), g_modalRuns.end());
    if (m_fullScreen) {
        m_closeOnExitingFullScreen = true;
        ToggleFullScreen();
        return;
    }
    if (m_togglingFullScreenOut) {
        m_closeOnExitingFullScreen = true;
        return;
    }
    FinishClose();
}

void LMacWindowManager::FinishClose() {
    // Pages shown inside go first: their views live in this window's tree.
    std::vector<LWindow*> embedded = m_embeddedWindows;
    // The loop walks a copy, because destroying a page may call RemoveEmbeddedWindow and change
    // the member vector meanwhile.
    for (LWindow* page : embedded)
        if (page) page->Destroy();
    GtkWindow* window = GetGtkWindow();
    // Child windows (panels, tips) stay: they lose their parent, not their life.
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l; l = l->next)
        if (gtk_window_get_transient_for(GTK_WINDOW(l->data)) == window)
            gtk_window_set_transient_for(GTK_WINDOW(l->data), nullptr);
    g_list_free(toplevels);
    delete m_bubbleTip;
    m_bubbleTip = nullptr;
    // Disconnected before the window is destroyed: destruction can still emit signals, and the
    // handlers would run on a manager and a content view that are being taken apart.
    g_signal_handlers_disconnect_by_data(window, this);
    g_signal_handlers_disconnect_by_data(window, m_contentView);
    // The bar belongs to its menu's creator and outlives the window.
    if (m_menuBar) {
        if (m_menuShortcuts) gtk_window_remove_accel_group(window, m_menuShortcuts);
        // Destroying a container destroys its children too, so the bar has to leave the box before
        // gtk_widget_destroy below. Removal drops the box's reference, so the creator needs one of
        // its own to keep the bar.
        gtk_container_remove(GTK_CONTAINER(m_frameBox), m_menuBar);
        m_menuBar = nullptr;
    }
    if (m_toolbar) {
        gtk_container_remove(GTK_CONTAINER(m_frameBox), m_toolbar);
        m_toolbar = nullptr;
    }
    g_object_set_data(G_OBJECT(window), kManagerKey, nullptr);
    m_contentView->SetInWindow(false);
    m_contentView->RemoveAssociation(&kLAssociationWindow);
    gtk_widget_destroy(GTK_WIDGET(window));
    delete m_contentView;
    delete m_impl;
    delete this;
}

bool LMacWindowManager::IsVisible() const { return gtk_widget_get_visible(GTK_WIDGET(GetGtkWindow())); }

bool LMacWindowManager::IsActive() const { return m_impl->IsEnabled() && gtk_window_is_active(GetGtkWindow()); }

void LMacWindowManager::Show(bool show) {
    if (show) {
        gtk_widget_show(GTK_WIDGET(GetGtkWindow()));
        return;
    }
    // The request sets m_togglingFullScreenOut at once, so the next test already sees it and
    // leaves the hiding to RunExitAction.
    if (m_fullScreen) ToggleFullScreen();
    if (m_togglingFullScreenOut) m_hideOnExitingFullScreen = true;
    else gtk_widget_hide(GTK_WIDGET(GetGtkWindow()));
}

void LMacWindowManager::SetTitle(const char* utf8) {
    if (m_titled) gtk_window_set_title(GetGtkWindow(), utf8 ? utf8 : "");
}

void LMacWindowManager::SetClosable(bool closable) { gtk_window_set_deletable(GetGtkWindow(), closable); }

void LMacWindowManager::SetEnabled(bool enabled) {
    m_impl->SetEnabled(enabled);
    m_contentView->SetContentEnabled(enabled);
}

void LMacWindowManager::ResignFirstResponder() { gtk_window_set_focus(GetGtkWindow(), nullptr); }

void LMacWindowManager::Invalidate() {
    // A redraw during the exit is queued now and repeated once the exit is over.
    if (m_togglingFullScreenOut) m_redrawOnExitingFullScreen = true;
    gtk_widget_queue_draw(GTK_WIDGET(GetGtkWindow()));
}

void LMacWindowManager::GetWindowSizePixels(int* width, int* height) const {
    int w, h;
    gtk_window_get_size(GetGtkWindow(), &w, &h);
    *width = w * m_backingScale;
    *height = h * m_backingScale;
}

void LMacWindowManager::GetClientSizePixels(int* width, int* height) const {
    // MenuBarHeight counts the toolbar as well, so the difference taken below is the menu bar
    // alone. With a window 600 pixels high at scale 2, a menu bar of 25 points and a toolbar of
    // 40, it is 600 - (65 - 40) * 2 = 550.
    GetWindowSizePixels(width, height);
    // The toolbar band belongs to the client area.
    *height = std::max(0, *height - (MenuBarHeight() - ToolbarHeight()) * m_backingScale);
}

// The height in points of all bands above the content, menu bar and toolbar together; 0 with
// neither.
int LMacWindowManager::MenuBarHeight() const {
    int natural = 0;
    if (m_menuBar) gtk_widget_get_preferred_height(m_menuBar, nullptr, &natural);
    return natural + ToolbarHeight();
}

void LMacWindowManager::SetMenuBar(GtkWidget* bar, GtkAccelGroup* shortcuts) {
    if (bar == m_menuBar && shortcuts == m_menuShortcuts) return;
    GtkWindow* window = GetGtkWindow();
    EnsureFrameBox();
    if (m_menuShortcuts) gtk_window_remove_accel_group(window, m_menuShortcuts);
    if (m_menuBar) gtk_container_remove(GTK_CONTAINER(m_frameBox), m_menuBar);
    m_menuBar = bar;
    m_menuShortcuts = shortcuts;
    if (bar) {
        gtk_box_pack_start(GTK_BOX(m_frameBox), bar, FALSE, FALSE, 0);
        // Index 0 keeps the menu bar topmost even when a toolbar was packed before it.
        gtk_box_reorder_child(GTK_BOX(m_frameBox), bar, 0);
        gtk_widget_show_all(bar);
    }
    if (shortcuts) gtk_window_add_accel_group(window, shortcuts);
    // The client area keeps its size: the window grows or shrinks by the bar.
    KeepContentSize();
}

void LMacWindowManager::EnsureFrameBox() {
    if (m_frameBox) return;
    // The content view moves into a box under the bands; the window's frame is the box
    // from now on.
    GtkWindow* window = GetGtkWindow();
    GtkWidget* content = m_contentView->Widget();
    m_frameBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    // Removing the view from the window drops the window's reference, which may be the last one.
    // This extra reference keeps the widget alive until the box holds it.
    g_object_ref(content);
    gtk_container_remove(GTK_CONTAINER(window), content);
    // Packed from the end and expanding, so bands packed from the start stay above it and the
    // content gets the height they leave.
    gtk_box_pack_end(GTK_BOX(m_frameBox), content, TRUE, TRUE, 0);
    g_object_unref(content);
    gtk_container_add(GTK_CONTAINER(window), m_frameBox);
    gtk_widget_show(m_frameBox);
}

void LMacWindowManager::KeepContentSize() {
    int w = int(m_contentView->Frame().width), h = int(m_contentView->Frame().height);
    // The new size is written to m_frame ahead of the resize. The configure event that follows
    // then shows no change of size, so the bar's coming or going is not treated as a resize by the
    // user. Content of 400 by 300 under a bar of 25 asks for 400 by 325.
    m_frame.width = w;
    m_frame.height = h + MenuBarHeight();
    ApplyGeometryHints();
    gtk_window_resize(GetGtkWindow(), w, h + MenuBarHeight());
}

void LMacWindowManager::GetWindowPosPixels(int* x, int* y) const {
    int px, py;
    gtk_window_get_position(GetGtkWindow(), &px, &py);
    *x = px * m_backingScale;
    *y = py * m_backingScale;
}

void LMacWindowManager::SetWindowRectPixels(int x, int y, int width, int height) {
    int s = m_backingScale;
    int w = std::max(1, width / s), h = std::max(1, height / s);
    // Width and height are those of the whole window, so the bands are taken off for the content.
    // For a fixed-size window this has to come before ApplyGeometryHints, which derives the locked
    // size from the content frame.
    m_contentView->SetFrame({0, 0, double(w), double(std::max(1, h - MenuBarHeight()))});
    gtk_window_move(GetGtkWindow(), x / s, y / s);
    gtk_window_resize(GetGtkWindow(), w, h);
    // Only a fixed-size window has its hints moved to the new size, and its m_frame set ahead. For
    // a resizable one m_frame is left alone, so the coming configure event reports the change to
    // WindowDidResize.
    if (!m_resizableStyle) {
        m_frame.width = w;
        m_frame.height = h;
        ApplyGeometryHints();
    }
}

void LMacWindowManager::ApplyGeometryHints() {
    GdkGeometry hints = {};
    if (m_resizableStyle) {
        hints.min_width = m_minWidth;
        hints.min_height = m_minHeight;
        gtk_window_set_geometry_hints(GetGtkWindow(), nullptr, &hints, GDK_HINT_MIN_SIZE);
        return;
    }
    // Equal minimum and maximum lock the size: content of 400 by 300 with bands of 25 allows
    // exactly 400 by 325. The hints must be renewed whenever the content frame or the bands
    // change, or GTK holds the window to the old size.
    hints.min_width = hints.max_width = int(m_contentView->Frame().width);
    hints.min_height = hints.max_height = int(m_contentView->Frame().height) + MenuBarHeight();
    gtk_window_set_geometry_hints(GetGtkWindow(), nullptr, &hints, GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

void LMacWindowManager::GetScreenWorkArea(int* left, int* top, int* right, int* bottom) const {
    GdkRectangle area = WorkAreaPoints(GetGtkWindow());
    int s = m_backingScale;
    *left = area.x * s;
    *top = area.y * s;
    *right = (area.x + area.width) * s;
    *bottom = (area.y + area.height) * s;
}

void LMacWindowManager::CenterOnScreen() {
    GdkRectangle area = WorkAreaPoints(GetGtkWindow());
    int w, h;
    gtk_window_get_size(GetGtkWindow(), &w, &h);
    gtk_window_move(GetGtkWindow(), int(area.x + area.width / 2.0f - w / 2.0f), int(area.y + area.height / 2.0f - h / 2.0f));
}

void LMacWindowManager::CenterOnPeer(LWindowPeer* parentPeer) {
    LMacWindowManager* parent = static_cast<LMacWindowManager*>(parentPeer);
    if (!parent) return;
    int px, py, pw, ph, w, h;
    gtk_window_get_position(parent->GetGtkWindow(), &px, &py);
    gtk_window_get_size(parent->GetGtkWindow(), &pw, &ph);
    gtk_window_get_size(GetGtkWindow(), &w, &h);
    GdkRectangle area = WorkAreaPoints(GetGtkWindow());
    // Centres along one axis, then pulls the window back into the work area. For a parent at 1700
    // of width 400 and a window 600 wide, the centre gives 1600, which an area from 0 to 1920
    // limits to 1320. A centre left of the area gives the area's start.
    auto axis = [](float origin, float size, float own, float visible, float visibleSize) {
        float c = origin + size / 2.0f - own / 2.0f;
        return visible < c ? std::min(c, visible + visibleSize - own) : visible;
    };
    gtk_window_move(GetGtkWindow(), int(axis(px, pw, w, area.x, area.width)), int(axis(py, ph, h, area.y, area.height)));
}

void LMacWindowManager::SetMinSizePixels(int width, int height) {
    // Kept for a fixed-size window too, but only a resizable one puts the minimum into its hints.
    m_minWidth = std::max(1, width / m_backingScale);
    m_minHeight = std::max(1, height / m_backingScale);
    if (m_resizableStyle) ApplyGeometryHints();
}

void LMacWindowManager::Zoom(bool zoom) {
    // m_zoomed is not set here; it follows from the window-state event, which also asks
    // ShouldZoom.
    if (zoom) gtk_window_maximize(GetGtkWindow());
    else gtk_window_unmaximize(GetGtkWindow());
}

void LMacWindowManager::Miniaturize() { gtk_window_iconify(GetGtkWindow()); }
void LMacWindowManager::Deminiaturize() { gtk_window_deiconify(GetGtkWindow()); }

void LMacWindowManager::SetParentPeer(LWindowPeer* parentPeer) {
    LMacWindowManager* parent = static_cast<LMacWindowManager*>(parentPeer);
    gtk_window_set_transient_for(GetGtkWindow(), parent ? parent->GetGtkWindow() : nullptr);
    SetCommandRoutingPeer(parent);
}

// Changes where commands are routed without touching the transient parent; SetParentPeer changes
// both.
void LMacWindowManager::SetCommandRoutingPeer(LWindowPeer* parentPeer) {
    LMacWindowManager* parent = static_cast<LMacWindowManager*>(parentPeer);
    LAssociatedData::SetDataDirect(parent ? parent->m_contentView : nullptr, m_contentView, &kLAssociationRouting);
}

LWindow* LMacWindowManager::FindCommandTarget() const { return LCocoaViewWindow(LCocoaFindCommandTarget(m_contentView)); }

void LMacWindowManager::SetModalLevel(bool modal) { m_impl->SetLevel(modal ? kWindowLevelModalPanel : kWindowLevelNormal); }

// Input during a modal run: the user's input goes to the modal window and to every
// window the run opened itself (a file chooser, the colour chooser, a message box, a
// menu, a popover's or a completion's popup, a bubble tip, a window opened from the
// dialog); windows that were there before the run began get none, except for what
// LCocoaApplication's filter lets through for the menus and owned windows of the modal
// window. Which windows were there is kept on each window: a run marks every toplevel
// not marked yet with its own number, so a window without a mark, or with the mark of
// a run nested in this one (a higher number), was opened while this run was open.
namespace {
const char kFirstRunKey[] = "orvanta-first-modal-run";
// The first run gets number 1, so 0, which is what a missing mark reads as, never names a run.
uint64_t g_lastModalRun = 0;
}  // namespace

void LMacWindowManager::BeginModalRun() {
    m_modalRun = ++g_lastModalRun;
    GList* toplevels = gtk_window_list_toplevels();
    // Existing marks are kept, since they tell the earliest run that found the window there. A
    // window must therefore exist before the run begins to be shut out by it, and marks stay on
    // after the run ends.
    for (GList* t = toplevels; t; t = t->next)
        if (!g_object_get_data(G_OBJECT(t->data), kFirstRunKey))
            g_object_set_data(G_OBJECT(t->data), kFirstRunKey, reinterpret_cast<gpointer>(uintptr_t(m_modalRun)));
    g_list_free(toplevels);
    g_modalRuns.push_back(this);
    LCocoaTooltipImpl::HideAllForModalRun();
}

void LMacWindowManager::EndModalRun() {
    // Removes this manager wherever it stands in the stack, so a run that ends out of order does
    // not disturb the others.
    g_modalRuns.erase(std::remove(g_modalRuns.begin(), g_modalRuns.end(), this), g_modalRuns.end());
}

bool LMacWindowManager::TakesInputDuringModalRun(GtkWindow* window) {
    LMacWindowManager* modal = CurrentModal();
    if (!modal) return true;
    if (!window) return false;
    if (window == modal->GetGtkWindow()) return true;
    uint64_t firstRun = uintptr_t(g_object_get_data(G_OBJECT(window), kFirstRunKey));
    // Say run 1 marks the main window and the dialog with 1, and a box opened from the dialog
    // starts run 2 and is marked 2. During run 2 the main window fails, as 1 is not above 2. Back
    // in run 1 the box still passes, as 2 is above 1.
    return firstRun == 0 || firstRun > modal->m_modalRun;
}
