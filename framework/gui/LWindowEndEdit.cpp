/*
 * Ties a command to the end of editing in an existing control.
 */
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

void LWindow::SetEndEditCommand(int id, int command) {
    if (HasControl(id)) m_peer->SetControlCommand(id, kControlCommandEndEdit, command);
}
