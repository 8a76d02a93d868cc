#pragma once
// A scroll view of the window layer on a GtkScrolledWindow with classic scroll bars
// (beside the content, not over it), shown when the document needs them. Its one
// subview is the document view. Main thread.
#include "framework/cocoa/LCocoaView.h"
#include "framework/gui/LNativeScrollView.h"

typedef struct _GtkAdjustment GtkAdjustment;

class LCustomCocoaScrollView : public LCocoaView, public LNativeScrollView {
public:
    explicit LCustomCocoaScrollView(int id);
    ~LCustomCocoaScrollView() override;

    // Takes ownership of the document view.
    void SetSubView(LCocoaView* document);
    bool HasSubView() const { return !Subviews().empty(); }
    LCocoaView* DocumentView() const { return HasSubView() ? Subviews().front() : nullptr; }

    int GetControlId() const override { return Tag(); }
    double GetBackingScale() const override;
    void GetFramePoints(double* x, double* y, double* width, double* height) const override;
    void GetVisibleSizePoints(double* width, double* height) const override;
    void GetScrollOriginPoints(double* x, double* y) const override;
    void ScrollToPoints(double x, double y) override;
    void GetDocumentSizePoints(double* width, double* height) const override;
    void SetDocumentSizePoints(double width, double height) override;
    bool IsVerticalScrollerShown() const override;
    bool IsHorizontalScrollerShown() const override;
    double GetScrollerWidthPoints() const override;
    LEventView* GetDocumentEventView() const override;
    void SetScrollListener(LScrollView* listener) override { m_listener = listener; }
    void Redraw() override;

private:
    static void OnScrolled(void* adjustment, void* self);
    static void OnAllocated(void* widget, void* allocation, void* self);

    // The scroll bars (and with them GTK's adjustments) go when the window is destroyed,
    // which may come before this view is deleted: the view keeps its own references.
    GtkAdjustment* m_hadjustment = nullptr;
    GtkAdjustment* m_vadjustment = nullptr;
    LScrollView* m_listener = nullptr;
    double m_documentWidth = 0, m_documentHeight = 0;
};

// Before a scrolled window is allocated width x height: a side too short for its
// scroller's least length scrolls without a scroller (GTK cannot draw one there), and
// gets its own policy back once there is room.
void LCocoaFitScrollersTo(GtkWidget* scrolledWindow, int width, int height);
