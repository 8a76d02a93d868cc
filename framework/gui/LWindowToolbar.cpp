/*
 * Changes a control's width alone, keeping the position and height just read from it.
 */
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

void LWindow::SetControlWidth(int id, int widthPx) {
    int x, y, width, height;
    if (!m_peer || !m_peer->GetControlRect(id, &x, &y, &width, &height)) return;
    m_peer->MoveControl(id, x, y, widthPx, height);
}
