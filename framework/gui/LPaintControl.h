#pragma once
// A control that paints itself into a view of its window: sizes in device pixels, an
// origin subtracted from positions when painting and hit-testing, mouse events through
// its embedded handler, keys when its view has the focus. Painting happens in device
// pixels at any backing scale. The base operations do nothing or answer "not handled".
// Main thread.
#include <cstdint>

#include "framework/gui/LPaintControlMouseHandler.h"

class LEventView;
class LPaintContext;
class LWindow;
struct LKey;
typedef struct _cairo cairo_t;

class LPaintControl {
public:
    LPaintControl() : m_mouseHandler(this) {}
    virtual ~LPaintControl();
    LPaintControl(const LPaintControl&) = delete;
    LPaintControl& operator=(const LPaintControl&) = delete;

    virtual int GetOriginX() { return m_originX; }
    virtual int GetOriginY() { return m_originY; }
    // Binds the control to the painted-control view with id in window (false when the
    // window has no such view). The mouse handler goes on the view unless it ignores
    // the mouse; the size is taken from the view.
    virtual bool Attach(LWindow* window, int id);
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual void OnMouseMove(int x, int y) {}
    virtual void OnMouseOther(int x, int y) {}
    virtual void OnLButtonDown(int x, int y) {}
    virtual void OnLButtonUp(int x, int y) {}
    virtual void OnRButtonUp(int x, int y) {}
    virtual void OnRButtonDown(int x, int y) {}
    virtual void OnMouseWheelY(int x, int y, int delta) {}
    virtual void OnMouseWheelX(int x, int y, int delta) {}
    virtual void OnLButtonDoubleClick(int x, int y) {}
    virtual bool OnKeyDown(const LKey& key) { return false; }
    virtual bool OnKeyRepeat(const LKey& key) { return false; }
    virtual bool OnKeyUp(const LKey& key) { return false; }
    virtual bool OnChar(uint32_t character) { return false; }
    virtual void OnCommand(int id, int extraDetail) {}
    // The new width and height are already in the control.
    virtual void OnSize() {}
    // 0 hidden, 1 shown again.
    virtual void OnShow(int shown) {}
    virtual void OnBackingScaleChanged(double scale) {}
    virtual void Paint(LPaintContext& context) = 0;

    void Detach();
    // The width and height from the view's size in points at the window's scale.
    void UpdateSize();
    // The view's size changed to (widthPt, heightPt) points: OnSize when the pixel
    // size really changed.
    void ViewSizeChanged(double widthPt, double heightPt, double scale);
    // The window's backing scale changed: OnBackingScaleChanged when the rounded
    // scales differ.
    void BackingScaleChanged(double oldScale, double newScale);
    // Paints the dirty rectangle (points) of the view into cr, whose units are points:
    // the control paints in device pixels, dimmed to half alpha when it dims while its
    // view is disabled, clipped to its rounded corners.
    void DispatchPaint(cairo_t* cr, double scale, double x, double y, double width, double height);
    void Invalidate();
    // The content changed its size: a scrolled control measures again; redrawn.
    virtual void FitToContent() { Invalidate(); }
    // Redraws a rectangle of the control (pixels); nothing while unbound.
    void InvalidateRect(int x, int y, int width, int height);
    bool IsViewEnabled() const;
    // No view, or a disabled one.
    bool IsViewDisabled() const { return !IsViewEnabled(); }

    void CaptureMouse();
    bool HasMouseCapture() const;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    void SetSize(int width, int height) { m_width = width, m_height = height; }
    void SetOrigin(int x, int y) { m_originX = x, m_originY = y; }
    LWindow* GetWindow() const { return m_window; }
    LEventView* GetView() const { return m_view; }
    int GetControlId() const { return m_controlId; }
    LPaintControlMouseHandler& GetMouseHandler() { return m_mouseHandler; }
    void SetDimWhenDisabled(bool dim) { m_dimWhenDisabled = dim; }
    void SetCornerRadius(int radius) { m_cornerRadius = radius; }
    double GetBackingScale() const { return m_backingScale; }
    void SetInScrollView(bool in) { m_inScrollView = in; }

protected:
    int m_width = 0;
    int m_height = 0;
    int m_originX = 0;
    int m_originY = 0;

private:
    LWindow* m_window = nullptr;
    LEventView* m_view = nullptr;
    int m_controlId = 0;
    LPaintControlMouseHandler m_mouseHandler;
    bool m_dimWhenDisabled = true;
    bool m_ignoresMouse = false;
    int m_cornerRadius = 0;
    double m_backingScale = 1;
    bool m_inScrollView = false;
};

// The capture is held by this control's own handler.
bool LMouseCaptureGet(const LPaintControl* control);
