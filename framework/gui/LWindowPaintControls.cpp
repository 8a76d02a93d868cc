#include "framework/gui/LEventView.h"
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

bool LWindow::CreatePaintControlLine(int id, float x, float y, float width) {
    return CreatePaintControl(id, x, y, width, 25, PaintControlOptions{});
}

void LWindow::SetControlToolTip(int id, const char* utf8) {
    if (m_peer) m_peer->SetControlToolTip(id, utf8 ? utf8 : "");
}
