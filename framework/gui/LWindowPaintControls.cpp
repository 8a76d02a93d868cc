/*
 * Creates painted controls from rectangles in points, and works out where a control sits in its
 * top-level window by adding up the offsets of the embedded pages around it.
 */
#include "framework/gui/LEventView.h"
#include "framework/gui/LPaintControl.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

bool LWindow::CreatePaintControl(int id, float x, float y, float width, float height,
                                 const PaintControlOptions& options) {
    if (!AddPaintControlView(id, options.horizontalScroller || options.verticalScroller)) return false;
    const float scale = GetBackingScale();
    // MoveControl takes pixels, so each value is scaled and rounded: 10.3 points at scale 2 are
    // 20.6 and become 21.
    MoveControl(id, int(x * scale + 0.5f), int(y * scale + 0.5f), int(width * scale + 0.5f),
                int(height * scale + 0.5f));
    return true;
}

void LWindow::SetControlToolTip(int id, const char* utf8) {
    if (m_peer) m_peer->SetControlToolTip(id, utf8 ? utf8 : "");
}

bool LWindow::CreatePaintControlAt(int id, const PaintControlOptions& options) {
    // Scrollers need some room even before the layout places the control.
    return CreatePaintControl(id, 0, 0, 100, 100, options);
}

bool LWindowScrollToChild(const LPaintControl* control, int* x, int* y) {
    LWindow* window = control ? control->GetWindow() : nullptr;
    if (!window) return false;
    int left, top, w, h;
    if (!window->GetViewRectInWindow(control->GetView(), &left, &top, &w, &h)) return false;
    // An embedded page's content sits in its host's: walk up to the top-level window.
    for (LWindow* page = window; !page->IsTopLevel() && page->GetParentWindow(); page = page->GetParentWindow()) {
        int px, py;
        // A failed lookup ends the walk, and the offsets summed so far are still answered.
        if (!page->GetParentWindow()->GetViewRectInWindow(page->GetContentEventView(), &px, &py, &w, &h)) break;
        left += px;
        // The page's own top inset is taken off: top 40, py 100 and inset 30 give 110.
        top += py - LWindowGetContentTopInset(page->GetViewHandle());
    }
    *x = left;
    *y = top;
    return true;
}
