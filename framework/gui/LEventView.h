#pragma once
// The part of a window's view that turns the window system's mouse, key, modifier and
// drop events into calls of the framework objects attached to it: a mouse handler, a
// key handler and a drop target. The back-end's view derives from it, converts its
// toolkit's events into the plain records below and supplies the native hooks. Main
// thread.
#include <cstdint>

#include "framework/core/LKey.h"

class LDropTarget;
class LKeyHandler;
class LMouseHandler;
class LPaintControl;
class LWindow;
class LWindowBackgroundPainter;
struct LRGBColor;

enum class LMouseEventKind { LeftDown, LeftUp, RightDown, RightUp, Move, Drag, Enter, Exit, Wheel };

struct LMouseEvent {
    LMouseEventKind kind = LMouseEventKind::Move;
    int x = 0;  // device pixels of the view, origin top left
    int y = 0;
    bool positionValid = true;
    int clickCount = 1;   // presses in a row at one place (1, 2, 3...)
    uint32_t modifiers = 0;  // key modifier bits (kKeyCommand...)
    double deltaX = 0;    // wheel: positive towards the left / top of the content
    double deltaY = 0;
    bool precise = false;  // touchpad deltas (pixels) rather than wheel lines
    // A modal dialog has the keyboard and this view's window is not it; owned: the
    // window belongs to that dialog.
    bool modalBlocked = false;
    bool ownedByModal = false;
};

class LEventView {
public:
    LEventView() = default;
    virtual ~LEventView();
    LEventView(const LEventView&) = delete;
    LEventView& operator=(const LEventView&) = delete;

    // --- native hooks
    // Enabled as a control (a disabled view delivers no mouse events).
    virtual bool IsViewEnabled() const { return true; }
    // The paint control drawn in this view (paint-control views only).
    virtual LPaintControl* GetPaintControl() const { return nullptr; }
    // Binds the control drawn in a paint-control view (null unbinds).
    virtual void SetPaintControl(LPaintControl* control) {}
    // The size the control paints: the view's, or its scroll view's visible area.
    virtual void GetPaintSizePoints(double* width, double* height) const { *width = *height = 0; }
    // The backing scale of the view's window.
    virtual double GetBackingScale() const { return 1; }
    // The pointer is grabbed for this view while the capture is held.
    virtual void GrabPointer() {}
    virtual void UngrabPointer() {}
    virtual void SetNeedsDisplay() {}
    // A rectangle in the view's points; the whole view unless the back-end can do better.
    virtual void SetNeedsDisplayInRect(double x, double y, double width, double height) { SetNeedsDisplay(); }
    // The view's top-left corner in the window's content view and its size (points).
    virtual bool GetRectInWindowPoints(double* x, double* y, double* width, double* height) const { return false; }
    // The pointing hand over a link, else the arrow.
    virtual void ShowLinkCursor(bool hand) {}
    // The pointer lies inside the view now.
    virtual bool IsPointerInside() const { return false; }
    // The view's own size in points.
    virtual void GetBoundsSizePoints(double* width, double* height) const { *width = *height = 0; }
    // The toolkit's window background colour; false when unknown.
    virtual bool GetWindowBackgroundColor(LRGBColor* colour) const { return false; }
    // The painter that draws this view's background before its children (not owned;
    // null removes it).
    virtual void SetBackgroundPainter(LWindowBackgroundPainter* painter) { m_backgroundPainter = painter; }
    LWindowBackgroundPainter* GetBackgroundPainter() const { return m_backgroundPainter; }

    LWindow* GetLWindow() const { return m_window; }
    void SetLWindow(LWindow* window) { m_window = window; }

    // --- handlers (not owned)
    void SetMouseHandler(LMouseHandler* handler);
    LMouseHandler* GetMouseHandler() const { return m_mouseHandler; }
    // A view keeps its first key handler until that one is cleared: false when another
    // is set.
    bool SetKeyHandler(LKeyHandler* handler);
    LKeyHandler* GetKeyHandler() const { return m_keyHandler; }
    // The back-end registers the view for dropped files while a target is set.
    virtual void SetDropTarget(LDropTarget* target) { m_dropTarget = target; }
    LDropTarget* GetDropTarget() const { return m_dropTarget; }

    // --- events from the back-end; true when the framework took the event
    bool HandleMouse(const LMouseEvent& event);
    // key: LKeyFromEvent's value with its Caps Lock flag.
    bool HandleKeyDown(const LKey& key, bool repeat);
    bool HandleKeyUp(const LKey& key, bool repeat);
    // The modifiers changed to newModifiers (key bits): the first that changed, in the
    // order Command, Shift, Option, Control, is reported as a key down or up.
    bool HandleModifiersChanged(uint32_t newModifiers, bool capsLock);

    // Test seam: the tests read the view a drag started from through it.
    // The view in which the current drag started, or null.
    static LEventView* DraggedView();

private:
    bool IsActive() const;
    void DeliverUp(LMouseHandler* handler, const LMouseEvent& event);

    LWindow* m_window = nullptr;
    LMouseHandler* m_mouseHandler = nullptr;
    LKeyHandler* m_keyHandler = nullptr;
    LDropTarget* m_dropTarget = nullptr;
    LWindowBackgroundPainter* m_backgroundPainter = nullptr;
    bool m_mouseDown = false;
    bool m_mouseDragging = false;
    bool m_mouseIn = false;
};

// A wheel delta as handlers get it: rounded away from zero, times 8 for wheel lines.
int LWheelDelta(double delta, bool precise);
