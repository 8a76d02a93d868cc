#include "framework/gui/LEventView.h"
#include "framework/gui/LPaintControl.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

bool LWindow::CreatePaintControl(int id, float x, float y, float width, float height,
                                 const PaintControlOptions& options) {
    if (!AddPaintControlView(id, options.horizontalScroller || options.verticalScroller)) return false;
    const float scale = GetBackingScale();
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

