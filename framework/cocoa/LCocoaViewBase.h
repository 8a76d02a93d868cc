#pragma once
// A view whose widget's mouse, key and scroll events reach the framework objects
// attached to it (LEventView): positions in device pixels of the view, click counts
// of our own (the second press of a double click is a double click, a third press a
// single click again), wheel steps as lines and touchpad deltas as pixels. Main thread.
#include <cstdint>

#include "framework/cocoa/LCocoaView.h"
#include "framework/gui/LEventView.h"

typedef union _GdkEvent GdkEvent;

class LCocoaViewBase : public LCocoaView, public LEventView {
public:
    // Connects the event signals of widget (which must have its own GDK window).
    LCocoaViewBase(LCocoaViewKind kind, GtkWidget* widget, LWindow* window);
    ~LCocoaViewBase() override;

    static LCocoaViewBase* FromView(LCocoaView* view);

    bool IsViewEnabled() const override { return IsEnabled(); }
    void GrabPointer() override;
    void UngrabPointer() override;
    void SetNeedsDisplay() override;
    bool IsPointerInside() const override;
    double GetBackingScale() const override;
    void SetDropTarget(LDropTarget* target) override;
    void ShowLinkCursor(bool hand) override;
    bool GetRectInWindowPoints(double* x, double* y, double* width, double* height) const override;
    void SetNeedsDisplayInRect(double x, double y, double width, double height) override;
    void GetBoundsSizePoints(double* width, double* height) const override;
    bool GetWindowBackgroundColor(LRGBColor* colour) const override;
    void SetBackgroundPainter(LWindowBackgroundPainter* painter) override;

    // A key press or release for this view: modifier keys as modifier changes, other
    // keys to the paint control or key handler. True when taken.
    static bool DispatchKey(LCocoaViewBase* view, const struct _GdkEventKey* event);
    // A pointer event of a window's own GDK window for its content view, which has no
    // window of its own; events of child windows are not the content view's.
    static int ForwardWindowEvent(GtkWidget* window, GdkEvent* event, void* contentView);
    // The press count for a button press at (x, y) points at time ms.
    int CountClick(unsigned button, double x, double y, uint32_t timeMs);

protected:
    // The point of the widget shown at the view's top left (points): GTK reports the
    // pointer in the widget's own coordinates, while a view that is the document of a
    // scroll view stands for what its scroll view shows.
    virtual void GetVisibleOriginPoints(double* x, double* y) const { *x = *y = 0; }

private:
    static int OnButton(GtkWidget*, GdkEvent* event, void* self);
    static int OnMotion(GtkWidget*, GdkEvent* event, void* self);
    static int OnCrossing(GtkWidget*, GdkEvent* event, void* self);
    static int OnScroll(GtkWidget*, GdkEvent* event, void* self);
    static int OnKey(GtkWidget*, GdkEvent* event, void* self);
    static int OnDrawBackground(GtkWidget* widget, struct _cairo* cr, void* self);
    static int OnDragMotion(GtkWidget*, void* context, int x, int y, unsigned time, void* self);
    static void OnDragLeave(GtkWidget*, void* context, unsigned time, void* self);
    static int OnDragDrop(GtkWidget*, void* context, int x, int y, unsigned time, void* self);
    static void OnDragDataReceived(GtkWidget*, void* context, int x, int y, void* data, unsigned info, unsigned time,
                                   void* self);
    // (x, y) points of the view in pixels of its window.
    void WindowPixels(int x, int y, int* outX, int* outY) const;
    void FillPosition(LMouseEvent& out, double x, double y, unsigned state) const;
    void FillModal(LMouseEvent& out) const;

    unsigned m_lastButton = 0;
    uint32_t m_lastPressTime = 0;
    double m_lastX = 0, m_lastY = 0;
    int m_clickCount = 0;
    unsigned m_lastKeyDown = 0;  // X key code held, for repeats
    bool m_grabbed = false;
    bool m_backgroundHooked = false;
};
