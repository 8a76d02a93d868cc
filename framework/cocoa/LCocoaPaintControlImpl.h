#pragma once
// The view of a painted control: a GtkDrawingArea whose drawing goes to the control's
// paint dispatch (device pixels, origin shift, dimming, rounded corners), whose size
// changes reach OnSize and whose scale changes reach OnBackingScaleChanged. It takes
// the keyboard focus when clicked. Main thread.
#include "framework/cocoa/LCocoaViewBase.h"

class LCocoaPaintControlImpl : public LCocoaViewBase {
public:
    LCocoaPaintControlImpl(int id, LWindow* window);
    ~LCocoaPaintControlImpl() override;

    LPaintControl* GetPaintControl() const override { return m_control; }
    void SetPaintControl(LPaintControl* control) override;
    void GetPaintSizePoints(double* width, double* height) const override;
    // A document view's rectangle is what its scroll view shows, as its pointer
    // positions and its painting are.
    bool GetRectInWindowPoints(double* x, double* y, double* width, double* height) const override;

protected:
    void GetVisibleOriginPoints(double* x, double* y) const override;

private:
    // The scroll view this view is the document of, or null.
    class LCustomCocoaScrollView* EnclosingScrollView() const;
    static int OnDraw(GtkWidget*, struct _cairo* cr, void* self);
    static void OnSizeAllocate(GtkWidget*, void* allocation, void* self);
    static void OnScaleChanged(void*, void*, void* self);
    static void OnMapChanged(GtkWidget*, void* self);

    LPaintControl* m_control = nullptr;
    int m_scale = 1;
};

// Interface: the painted control a view draws for.
// The painted control of a paint-control view, or of the document of a scroll view;
// null for any other view.
LPaintControl* LPaintControlFromView(LCocoaView* view);
